#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "writers/ArchWriter.h"

namespace bench {

// An .arch01 archive written to disk one file's data at a time, for archives
// of hundreds of MiB that need not be held in memory. The records (folders,
// names, packing methods) are known first; each file's data follows in table
// order; the header and tables, which hold each file's offset and data size,
// are written last, over the room left for them at the start. The test
// writer's MakeArch lays them out, so the bytes are those it would give.
class StreamedArchive {
public:
  // records: the folders and the file records they claim, with empty Data.
  StreamedArchive(const std::filesystem::path& path, testing_support::ArchContents records);
  StreamedArchive(const StreamedArchive&) = delete;
  StreamedArchive& operator=(const StreamedArchive&) = delete;

  // The next file's data in table order: a chunk run or stored bytes.
  void Append(const std::string& data);
  // Writes the header and tables once every file's data is in; returns the
  // archive's size.
  std::uint64_t Finish();

private:
  std::filesystem::path path_;
  testing_support::ArchContents records_;
  std::ofstream file_;
  std::size_t headSize_;
  std::vector<std::uint64_t> dataSizes_;
};

} // namespace bench
