#include "library/OutputTree.h"

#include "failures/UnreadableContainer.h"

namespace dft {

bool OutputTree::MakeFolders(const Placement& place) {
  // An archive's file name may hold folders of its own, which the tools do
  // not make: they are looked at all the same.
  return folder_.MakeFolders(below_ + place.Folder, below_ + place.File);
}

// failed_ is set ahead of each call and cleared after it, so that a call that
// raises leaves it set.
void EntryFile::Write(std::span<const char> bytes) {
  failed_ = true;
  file_.Write(bytes);
  failed_ = false;
}

std::uint64_t EntryFile::CopyRangeFrom(platform::BinaryFile& source, std::uint64_t offset, std::uint64_t count,
                                       const std::function<void(std::uint64_t)>& written) {
  failed_ = true;
  // What written raises is not this file's failure.
  const auto told = [&](std::uint64_t piece) {
    failed_ = false;
    if (written) written(piece);
    failed_ = true;
  };
  try {
    const std::uint64_t copied = file_.CopyRangeFrom(source, offset, count, told);
    failed_ = false;
    return copied;
  } catch (const EUnreadableContainer&) {
    failed_ = false; // the source's failure, not this file's
    throw;
  }
}

void EntryFile::Rewrite(std::uint32_t position, std::span<const char> bytes) {
  failed_ = true;
  file_.Rewrite(position, bytes);
  failed_ = false;
}

void EntryFile::Flush() {
  failed_ = true;
  file_.Flush();
  failed_ = false;
}

void EntryFile::Commit() {
  failed_ = true;
  file_.Commit();
  failed_ = false;
}

} // namespace dft
