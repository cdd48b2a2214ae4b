/*
 * Gives each container its own output folder: the first claim of a folder records its owner, and a
 * later claim that compares equal throws.
 */
#include "dft/ContainerFolders.h"

#include "dft/EscapedName.h"
#include "library/ContainerName.h"
#include "library/UnreadableContainer.h"
#include "platform/Paths.h"

namespace dft {

std::string ContainerFolders::Claim(const std::string& container) {
  const std::string folder = ContainerFolderName(container) + platform::FolderSeparator;
  // try_emplace leaves the first owner in place, so the message can name it.
  const auto [owner, claimed] = owners_.try_emplace(platform::ComparedName(folder), container);
  if (!claimed)
    throw EUnreadableContainer("folder-taken", "not extracted: its folder " + EscapedName(outputFolder_ + folder) +
                                                   " is taken by " + EscapedName(owner->second));
  return folder;
}

} // namespace dft
