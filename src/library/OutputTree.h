#pragma once

#include <optional>
#include <span>
#include <string>

#include "dft/Entry.h"
#include "platform/OutputFolder.h"

namespace dft {

// Where extraction writes one container's entries: below the run's output
// folder, or below the container's own folder in it, with the paths the
// three tools give them. Nothing is written through a symbolic link that the
// run does not follow, and no file is left half written (see
// platform::OutputFolder).
class OutputTree {
public:
  // below: the container's own folder, ending in the separator, or empty.
  OutputTree(platform::OutputFolder& folder, std::string below) : folder_(folder), below_(std::move(below)) {}

  // The path of the entry's file.
  std::string PathOf(const Placement& place) const { return folder_.PathOf(below_ + place.File); }
  // Makes the folders the entry's file goes into, as the tools make them.
  // False when its path goes through a symbolic link that the run does not
  // follow: nothing is made from that link on.
  bool MakeFolders(const Placement& place);
  // True when a file is there already (see OutputFolder::Holds).
  bool Holds(const Placement& place) { return folder_.Holds(below_ + place.File); }
  // The entry's file, when its name is free; none when something has it.
  // Raises EInOutError when the file cannot be created.
  std::optional<platform::OutputFile> CreateNew(const Placement& place) { return folder_.CreateNew(below_ + place.File); }
  // The entry's file, to replace what has its name once complete. Raises
  // EInOutError when it cannot be created.
  platform::OutputFile CreateReplacing(const Placement& place) { return folder_.CreateReplacing(below_ + place.File); }

private:
  platform::OutputFolder& folder_;
  std::string below_;
};

// An entry's file while its bytes go in. It knows whether a failure met on
// the way was its own, so that a failed write is told from a failed read.
class EntryFile {
public:
  explicit EntryFile(platform::OutputFile file) : file_(std::move(file)) {}

  // Raises EInOutError when the bytes cannot all be written.
  void Write(std::span<const char> bytes);
  // Raises EInOutError when the bytes cannot all be written again at
  // position (see platform::OutputFile::Rewrite).
  void Rewrite(std::uint32_t position, std::span<const char> bytes);
  // Raises EInOutError when the bytes of source cannot all be written, and
  // EUnreadableContainer when source cannot be read (see
  // platform::BinaryFile::CopyRangeFrom).
  std::uint64_t CopyRangeFrom(platform::BinaryFile& source, std::uint64_t offset, std::uint64_t count,
                              const std::function<void(std::uint64_t)>& written = {});
  // Raises EInOutError when what was written cannot be put on stable storage.
  void Flush();
  // Starts putting what was written on stable storage, without waiting.
  void StartFlush() { file_.StartFlush(); }
  // Puts the file in place under the entry's name.
  void Commit();
  // True once a write or the commit raised.
  bool Failed() const { return failed_; }

private:
  platform::OutputFile file_;
  bool failed_ = false;
};

} // namespace dft
