/*
 * Names a folder after each container and remembers in a map which container took it, so that a
 * second claim to the same folder fails before anything is put there.
 */
#include "commands/ContainerFolders.h"

#include "commands/EscapedName.h"
#include "dft/Error.h"
#include "platform/Paths.h"

namespace dft {

std::string ContainerFolderName(std::string_view path) {
  const std::string_view name = platform::FileNamePart(path);
  const std::size_t extension = platform::Extension(name).size();
  return std::string(extension < name.size() ? name.substr(0, name.size() - extension) : name);
}

std::string ContainerFolders::Claim(const std::string& container) {
  const std::string folder = ContainerFolderName(container) + platform::FolderSeparator;
  // An entry already there is left unchanged, so owner names the earlier container for the
  // message; the same container given twice fails here too.
  const auto [owner, claimed] = owners_.try_emplace(platform::ComparedName(folder), container);
  if (!claimed)
    throw WriteFailed("folder-taken", "not extracted: its folder " + EscapedName(outputFolder_ + folder) + " is taken by " +
                                          EscapedName(owner->second));
  return folder;
}

} // namespace dft
