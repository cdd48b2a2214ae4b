#pragma once

#include <cstdint>
#include <optional>

#include "dft/Problem.h"

namespace dft {

// The problems the commands meet, worded once.
namespace problems {

Problem ParentFolderPart(bool inFolderName);
Problem NameOutsidePool(bool inFolderName);
Problem NameMissing(std::uint64_t notReached);
Problem MoreFilesThanRecords();
Problem PositionBeyond2GiB(std::uint32_t position);
Problem NegativeSize(std::int32_t size);
Problem NegativeChunkSize(std::uint32_t chunkIndex);
// notReached: the entries after it, for walks that end here.
Problem CutShort(std::optional<std::uint64_t> notReached = std::nullopt);
Problem CutShortInChunk(std::uint32_t chunkIndex);
Problem DamagedChunk(const ChunkFacts& chunk);
Problem DeclaredSizeDiffers(const ChunkFacts& chunk);
Problem TooLongForWave(std::uint64_t soundSize, std::uint64_t notReached);
// Met by extraction alone, at the file an entry would be written to.
Problem ThroughLink();
Problem WouldOverwriteContainer();

} // namespace problems

} // namespace dft
