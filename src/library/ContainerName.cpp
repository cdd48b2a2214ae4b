/*
 * Cuts names out of a path: the platform's folder part goes first, then anything up to a last "/"
 * still left, and the folder name comes from that result.
 */
#include "library/ContainerName.h"

#include "platform/Paths.h"

namespace dft {

std::string ContainerFileName(std::string_view path) {
  path.remove_prefix(platform::FolderPart(path).size());
  const auto slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string ContainerFolderName(std::string_view path) {
  const std::string name = ContainerFileName(path);
  const std::size_t extension = platform::Extension(name).size();
  return extension < name.size() ? name.substr(0, name.size() - extension) : name;
}

} // namespace dft
