#pragma once

#include <string>

namespace platform {

struct FolderEntry {
  enum class Kind { Folder, LinkToFolder, Other };
  std::string Name;
  Kind EntryKind = Kind::Other;
};

// A live enumeration of every entry of one folder, "." and ".." included, in
// the order the file system gives. Closed when dropped.
class FolderEnumeration {
public:
  // Opens the enumeration of a folder string; IsOpen() tells whether it could.
  explicit FolderEnumeration(const std::string& folder);
  FolderEnumeration(const FolderEnumeration&) = delete;
  FolderEnumeration& operator=(const FolderEnumeration&) = delete;
  ~FolderEnumeration();

  bool IsOpen() const { return handle_ != nullptr; }
  // False at the first entry that cannot be delivered, whatever the reason.
  bool Next(FolderEntry& entry);

private:
  std::string folder_;
  void* handle_;
};

} // namespace platform
