#pragma once

#include <span>
#include <string>

#include "dft/Entry.h"
#include "platform/Files.h"

// The folder dft extract writes below, written as the three tools write
// theirs: the same folder chains, the same file creation (an existing file
// is replaced), the same bytes.
class OutputTree {
public:
  // folder ends in the folder separator, as the tools' output folders do.
  explicit OutputTree(std::string folder) : folder_(std::move(folder)) {}

  // The path of the entry's file.
  std::string PathOf(const Placement& place) const { return folder_ + place.File; }
  // True when a regular file is there already.
  bool Holds(const Placement& place) const;
  // Makes the folders the entry's file goes into.
  void MakeFolders(const Placement& place) const;
  // Makes the folders, then creates the file or truncates the one there.
  // Raises EInOutError when the file cannot be created.
  platform::BinaryFile Create(const Placement& place) const;

private:
  std::string folder_;
};

// An entry's file while its bytes go in. It knows whether a failure met on
// the way was its own, so that a failed write is told from a failed read.
class EntryFile {
public:
  explicit EntryFile(platform::BinaryFile file) : file_(std::move(file)) {}

  // Raises EInOutError when the bytes cannot all be written.
  void Write(std::span<const char> bytes);
  void Close();
  // True once a write or the close raised.
  bool Failed() const { return failed_; }

private:
  platform::BinaryFile file_;
  bool failed_ = false;
};
