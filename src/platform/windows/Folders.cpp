#include "platform/Folders.h"

#include <windows.h>

namespace platform {

namespace {

// The search's state: the entry found last and not yet delivered.
struct Search {
  HANDLE Handle = INVALID_HANDLE_VALUE;
  WIN32_FIND_DATAA Found{};
  bool HasFound = false;
};

FolderEntry::Kind KindOf(DWORD attributes) {
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return FolderEntry::Kind::Other;
  // A junction or a link to a folder leads out of the tree being walked.
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return FolderEntry::Kind::LinkToFolder;
  return FolderEntry::Kind::Folder;
}

} // namespace

FolderEnumeration::FolderEnumeration(const std::string& folder) : folder_(folder), handle_(nullptr) {
  // Every name, and every kind of entry: hidden and system files, folders
  // and "." and ".." too.
  auto search = new Search;
  search->Handle = ::FindFirstFileA((folder + "*.*").c_str(), &search->Found);
  if (search->Handle == INVALID_HANDLE_VALUE) {
    delete search;
    return;
  }
  search->HasFound = true;
  handle_ = search;
}

FolderEnumeration::~FolderEnumeration() {
  if (handle_ == nullptr) return;
  auto* search = static_cast<Search*>(handle_);
  ::FindClose(search->Handle);
  delete search;
}

bool FolderEnumeration::Next(FolderEntry& entry) {
  if (handle_ == nullptr) return false;
  auto* search = static_cast<Search*>(handle_);
  if (!search->HasFound && ::FindNextFileA(search->Handle, &search->Found) == 0) return false;
  search->HasFound = false;
  entry.Name = search->Found.cFileName;
  entry.EntryKind = KindOf(search->Found.dwFileAttributes);
  entry.IsLink = (search->Found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  return true;
}

} // namespace platform
