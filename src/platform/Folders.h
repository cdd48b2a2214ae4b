#pragma once

#include <string>

namespace platform {

struct FolderEntry {
  enum class Kind { Folder, LinkToFolder, Other };
  std::string Name;
  Kind EntryKind = Kind::Other;
  // A symbolic link (on Windows, any reparse point), whatever it leads to.
  bool IsLink = false;
  // Known from the enumeration alone to be a regular file, no link; false
  // also where the enumeration does not tell.
  bool IsRegularFile = false;
};

// A live enumeration of every entry of one folder, "." and ".." included, in
// the order the file system gives. Closed when dropped.
class FolderEnumeration {
public:
  // Opens the enumeration of a folder string; one that cannot be opened has
  // no entries.
  explicit FolderEnumeration(const std::string& folder);
  FolderEnumeration(const FolderEnumeration&) = delete;
  FolderEnumeration& operator=(const FolderEnumeration&) = delete;
  ~FolderEnumeration();

  // False at the first entry that cannot be delivered, whatever the reason.
  bool Next(FolderEntry& entry);

private:
  std::string folder_;
  void* handle_;
};

} // namespace platform
