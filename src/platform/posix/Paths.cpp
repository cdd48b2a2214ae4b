#include "platform/Paths.h"

#include <algorithm>

namespace platform {

const char FolderSeparator = '/';
const std::string_view CurrentFolder = "./";

std::string_view FolderPart(std::string_view path) {
  const auto last = path.rfind('/');
  return last == std::string_view::npos ? std::string_view{} : path.substr(0, last + 1);
}

std::string_view Extension(std::string_view path) {
  const auto dot = path.rfind('.');
  if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos) return {};
  return path.substr(dot);
}

std::string StoredNameAsPath(std::string_view storedName) {
  std::string path(storedName);
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

} // namespace platform
