/*
 * Lists a folder one entry per call: the constructor opens it, Next reads an entry and has KindOf
 * sort it, and the destructor closes the handle. Names are joined to the folder string as it
 * stands, so that string must end with a slash.
 */
#include "platform/Folders.h"

#include <dirent.h>
#include <sys/stat.h>

namespace platform {

namespace {

// The entry's kind; isLink is set for a symbolic link.
FolderEntry::Kind KindOf(const std::string& folder, const dirent& entry, bool& isLink) {
  unsigned char type = entry.d_type;
  if (type == DT_DIR) return FolderEntry::Kind::Folder;
  if (type != DT_LNK && type != DT_UNKNOWN) return FolderEntry::Kind::Other;
  // The name alone does not say: look at the entry itself.
  const std::string path = folder + entry.d_name;
  struct stat status {};
  if (type == DT_UNKNOWN) {
    if (::lstat(path.c_str(), &status) != 0) return FolderEntry::Kind::Other;
    if (S_ISDIR(status.st_mode)) return FolderEntry::Kind::Folder;
    if (!S_ISLNK(status.st_mode)) return FolderEntry::Kind::Other;
  }
  isLink = true;
  // Unlike lstat, stat follows the link; a dangling one fails here and is Other, with isLink still
  // true.
  const bool linksToFolder = ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
  return linksToFolder ? FolderEntry::Kind::LinkToFolder : FolderEntry::Kind::Other;
}

} // namespace

FolderEnumeration::FolderEnumeration(const std::string& folder) : folder_(folder), handle_(::opendir(folder.c_str())) {}

FolderEnumeration::~FolderEnumeration() {
  if (handle_ != nullptr) ::closedir(static_cast<DIR*>(handle_));
}

bool FolderEnumeration::Next(FolderEntry& entry) {
  // A folder that could not be opened looks like an empty one.
  if (handle_ == nullptr) return false;
  const dirent* next = ::readdir(static_cast<DIR*>(handle_));
  if (next == nullptr) return false;
  entry.Name = next->d_name;
  // Cleared first, since KindOf only ever sets it to true.
  entry.IsLink = false;
  entry.IsRegularFile = next->d_type == DT_REG;
  entry.EntryKind = KindOf(folder_, *next, entry.IsLink);
  return true;
}

} // namespace platform
