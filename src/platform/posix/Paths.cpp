/*
 * Treats paths as plain bytes with "/" as the one separator, leaving the splitting to shared
 * helpers.
 */
#include "platform/Paths.h"

#include <algorithm>

#include "platform/AnsiText.h"

namespace platform {

const char FolderSeparator = '/';
const std::string_view CurrentFolder = "./";

// Names are bytes here: no character spans two bytes.
std::string_view FolderPart(std::string_view path) { return FolderPartOf(path, "/", NoLeadBytes); }

std::string_view Extension(std::string_view path) { return ExtensionOf(path, "/", NoLeadBytes); }

// Each backslash is turned, wherever it stands: "a\b.txt" becomes "a/b.txt", a file in a folder.
std::string StoredNameAsPath(std::string_view storedName) {
  std::string path(storedName);
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::string ComparedName(std::string_view name) { return std::string(name); }

} // namespace platform
