#include "platform/Files.h"
#include "platform/OperatingSystem.h"

namespace platform {

void CreateFolderChain(const std::string& folder) {
  if (!folder.empty()) os::MakeFolderChain(folder);
}

void FolderChains::Create(const std::string& folder) {
  if (folder.empty() || present_.contains(folder)) return;
  if (os::MakeFolderChain(folder)) present_.insert(folder);
}

} // namespace platform
