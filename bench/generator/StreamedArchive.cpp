/*
 * Reserves the head of the archive with zeros, appends the data behind it, then computes the
 * offsets and overwrites the head. Append must be called once for each file record, in record
 * order, and Finish once at the end.
 */
#include "StreamedArchive.h"

#include <limits>
#include <stdexcept>

namespace bench {

StreamedArchive::StreamedArchive(const std::filesystem::path& path, testing_support::ArchContents records)
    : path_(path), records_(std::move(records)), file_(path, std::ios::binary | std::ios::trunc) {
  // With every Data empty, MakeArch gives just the header and tables.
  headSize_ = testing_support::MakeArch(records_).size();
  if (!file_.write(std::string(headSize_, '\0').data(), static_cast<std::streamsize>(headSize_)))
    throw std::runtime_error("cannot write " + path_.string());
}

void StreamedArchive::Append(const std::string& data) {
  // A failed write leaves the stream in a failed state, which Finish detects.
  file_.write(data.data(), static_cast<std::streamsize>(data.size()));
  dataSizes_.push_back(data.size());
}

std::uint64_t StreamedArchive::Finish() {
  std::uint64_t offset = headSize_;
  std::size_t next = 0;
  for (auto& folder : records_.Folders) {
    for (auto& file : folder.Files) {
      // Offsets are running sums: with a head of 100 bytes and data of 30 and 50, the files start
      // at 100 and 130 and the archive ends at 180.
      if (next == dataSizes_.size()) throw std::logic_error("data missing for " + file.Name);
      const std::uint64_t size = dataSizes_[next++];
      // The table holds 32-bit offsets and sizes.
      if (offset + size > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        throw std::runtime_error(path_.string() + ": larger than 2 GiB");
      file.DataOffset = static_cast<std::int32_t>(offset);
      if (file.PackMethod == 0)
        file.StoredSize = static_cast<std::int32_t>(size);
      else
        file.ChunkRunSize = static_cast<std::uint32_t>(size);
      offset += size;
    }
  }
  if (next != dataSizes_.size()) throw std::logic_error("more data than file records");
  const std::string head = testing_support::MakeArch(records_);
  file_.seekp(0);
  file_.write(head.data(), static_cast<std::streamsize>(head.size()));
  // A head of another size would overwrite data or leave a gap, and every offset would be wrong.
  if (!file_.flush() || head.size() != headSize_) throw std::runtime_error("cannot write " + path_.string());
  file_.close();
  return offset;
}

} // namespace bench
