/*
 * Drops FolderPart's prefix, then everything through the last remaining slash; a trailing slash
 * gives an empty name.
 */
#include "platform/Paths.h"

namespace platform {

std::string_view FileNamePart(std::string_view path) {
  path.remove_prefix(FolderPart(path).size());
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace platform
