#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace testing_support {

// A folder tree as the tests compare it: every regular file by its path
// relative to the tree's root, with its bytes; every folder by its relative
// path with a trailing "/" and no bytes. Paths use "/" between their parts on
// every system.
using Tree = std::map<std::string, std::string>;

// The tree below root as it is on disk; empty when root does not exist.
Tree TreeContents(const std::filesystem::path& root);

// Every symbolic link below root, by its relative path, with the target it
// names, as written in it. TreeContents shows no link: it takes a link to a
// regular file below root for that file.
std::map<std::string, std::string> SymbolicLinks(const std::filesystem::path& root);

// Makes the files and folders of the tree below root.
void MakeTree(const std::filesystem::path& root, const Tree& tree);

// The tree with the entries of more added; an entry of more replaces the one
// of the same path, as a file written later replaces the earlier one.
Tree With(Tree tree, const Tree& more);

// Every folder that path passes through or names, outermost first: "a/b/c"
// and "a/b/" both give "a/" and "a/b/".
Tree FoldersOf(const std::string& path);

// The files of the tree with every folder on their paths, as writing them
// leaves it.
Tree WithFoldersOf(const Tree& files);

// The tree moved below folder (a relative path that ends in "/"): folder
// itself, and every path of the tree with folder in front of it.
Tree Below(const std::string& folder, const Tree& tree);

} // namespace testing_support
