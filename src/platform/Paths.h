#pragma once

#include <string>
#include <string_view>

// Path rules of the platform. Paths are byte strings, used exactly as given.
namespace platform {

// The separator that ends every folder string handed between the tools' parts.
extern const char FolderSeparator;

// The default folder: the current one, written as a folder string.
extern const std::string_view CurrentFolder;

// Everything up to and including the last folder separator; empty when none.
std::string_view FolderPart(std::string_view path);

// What follows the folder part, and the last "/" in it, which separates
// folders on every system the tools run on: the file's own name.
std::string_view FileNamePart(std::string_view path);

// From the last "." to the end, dot included, when no separator follows it;
// empty otherwise.
std::string_view Extension(std::string_view path);

// A name stored in a container, with its stored separators ("\") turned into
// this platform's. Every other byte stays as stored.
std::string StoredNameAsPath(std::string_view storedName);

// A file name in the form in which this platform's file systems tell names
// apart: as it is on POSIX systems; upper-cased on Windows, where names that
// differ only in the case of their letters name one file.
std::string ComparedName(std::string_view name);

} // namespace platform
