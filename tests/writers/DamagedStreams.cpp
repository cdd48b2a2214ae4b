/*
 * Derives a table of faulty zlib streams from two inputs, each paired with the bytes expected
 * before the fault. One flushed stream serves the block-type and first cut cases, one whole stream
 * the check-value cases.
 */
#include "writers/DamagedStreams.h"

#include "writers/ArchWriter.h"

namespace testing_support {

std::vector<DamagedStream> DamagedStreams(const std::string& first, const std::string& second) {
  const FlushedStream flushed = ZlibStreamFlushedAfter(first, second);
  std::string reservedBlock = flushed.Stream;
  reservedBlock[flushed.FlushEnd] = '\xFF'; // the next block's header names the reserved block type
  const std::string whole = ZlibStream(first + second);
  std::string wrongCheck = whole;
  // Flipping one bit guarantees that the last byte differs, whatever the inputs.
  wrongCheck.back() = static_cast<char>(wrongCheck.back() ^ 1);
  return {
      {"a block of the reserved type", reservedBlock, first},
      {"cut short", flushed.Stream.substr(0, flushed.FlushEnd), first},
      {"cut inside the check value", whole.substr(0, whole.size() - 2), first + second},
      {"a wrong check value", wrongCheck, first + second},
      {"not zlib", "this is not a zlib stream", ""},
      {"a preset dictionary", ZlibStreamWithDictionary(second, first), ""},
      {"empty", "", ""},
  };
}

} // namespace testing_support
