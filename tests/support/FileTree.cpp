/*
 * Reads folder trees from disk into maps, writes them back, and builds expected trees by merging,
 * adding folders or moving paths. Since a Tree is a sorted map, two trees compare equal whatever
 * order the disk lists them in.
 */
#include "support/FileTree.h"

#include "support/TempFolder.h"

namespace testing_support {

Tree TreeContents(const std::filesystem::path& root) {
  Tree contents;
  if (!std::filesystem::exists(root)) return contents;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    // relative resolves links, so a link to a regular file gets its target's path as key;
    // SymbolicLinks uses lexically_relative to keep the link's own path.
    const std::string relative = std::filesystem::relative(entry.path(), root).generic_string();
    if (entry.is_directory() && !entry.is_symlink()) {
      contents[relative + "/"] = "";
    } else if (entry.is_regular_file()) {
      contents[relative] = ReadFileBytes(entry.path());
    }
  }
  return contents;
}

std::map<std::string, std::string> SymbolicLinks(const std::filesystem::path& root) {
  std::map<std::string, std::string> links;
  // Unlike TreeContents, this needs root to exist: the iterator throws otherwise.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.is_symlink())
      links[entry.path().lexically_relative(root).generic_string()] = std::filesystem::read_symlink(entry.path()).string();
  }
  return links;
}

void MakeTree(const std::filesystem::path& root, const Tree& tree) {
  // "a/" sorts before "a/b", so a listed folder is made before what lies in it.
  for (const auto& [path, bytes] : tree) {
    if (path.ends_with('/'))
      std::filesystem::create_directories(root / path);
    else
      WriteFileBytes(root / path, bytes);
  }
}

Tree With(Tree tree, const Tree& more) {
  for (const auto& [path, bytes] : more)
    tree[path] = bytes;
  return tree;
}

Tree FoldersOf(const std::string& path) {
  Tree folders;
  // A path without "/" gives no folders.
  for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
    folders[path.substr(0, slash + 1)] = "";
  return folders;
}

Tree WithFoldersOf(const Tree& files) {
  Tree tree = files;
  for (const auto& [path, bytes] : files)
    tree = With(tree, FoldersOf(path));
  return tree;
}

Tree Below(const std::string& folder, const Tree& tree) {
  Tree moved{{folder, ""}};
  for (const auto& [path, bytes] : tree)
    moved[folder + path] = bytes;
  return moved;
}

} // namespace testing_support
