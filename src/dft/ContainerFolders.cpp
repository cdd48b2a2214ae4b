#include "dft/ContainerFolders.h"

#include "dft/ContainerName.h"
#include "dft/UnreadableContainer.h"
#include "platform/Paths.h"

std::string ContainerFolders::Claim(const std::string& container) {
  const std::string folder = ContainerFolderName(container) + platform::FolderSeparator;
  const auto [owner, claimed] = owners_.try_emplace(platform::ComparedName(folder), container);
  if (!claimed)
    throw EUnreadableContainer("not extracted: its folder " + outputFolder_ + folder + " is taken by " + owner->second);
  return folder;
}
