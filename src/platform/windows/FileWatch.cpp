/*
 * Keeps a list of the live watches, each holding the volume serial number and file index that
 * identify a file whatever path opened it. A watch enters the list when built and leaves it when
 * destroyed; in between, NoteCreatedOver marks it when the created handle is on the same file.
 */
#include "platform/windows/FileWatch.h"

#include <algorithm>

namespace platform {

std::vector<BinaryFile::Watch*>& BinaryFile::Watch::Watches() {
  static std::vector<Watch*> watches;
  return watches;
}

BinaryFile::Watch::Watch(const BY_HANDLE_FILE_INFORMATION& identity)
    : Volume(identity.dwVolumeSerialNumber), IndexHigh(identity.nFileIndexHigh), IndexLow(identity.nFileIndexLow) {
  Watches().push_back(this);
}

BinaryFile::Watch::~Watch() {
  auto& watches = Watches();
  watches.erase(std::remove(watches.begin(), watches.end(), this), watches.end());
}

std::unique_ptr<BinaryFile::Watch> BinaryFile::Watch::For(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION identity{};
  if (::GetFileInformationByHandle(handle, &identity) == 0) return nullptr;
  return std::make_unique<Watch>(identity);
}

void BinaryFile::Watch::NoteCreatedOver(HANDLE createdHandle) {
  if (Watches().empty()) return;
  BY_HANDLE_FILE_INFORMATION identity{};
  const bool known = ::GetFileInformationByHandle(createdHandle, &identity) != 0;
  for (Watch* watch : Watches()) {
    // With the identity unknown, each watch is marked: a file that may have been rewritten counts
    // as rewritten.
    if (!known || (watch->Volume == identity.dwVolumeSerialNumber && watch->IndexHigh == identity.nFileIndexHigh &&
                   watch->IndexLow == identity.nFileIndexLow))
      watch->Rewritten = true;
  }
}

} // namespace platform
