#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What dft found wrong with an entry, as a value that every command reports
// in text or JSON.

enum class Severity {
  Damaged, // the entry's bytes are not all there, or not as its layout says
  Refused, // extraction writes nothing for the entry: its name
  Warning, // the bytes are all there, but a size declared for them is wrong
};

// A compressed chunk, in the words of a problem that concerns one.
struct ChunkFacts {
  std::uint32_t Index = 0;    // in the entry's run, from 0
  std::int64_t Offset = 0;    // of the chunk's header in the archive
  std::uint64_t Produced = 0; // content bytes that came out of it
  std::uint64_t Declared = 0; // its UnpackedSize
};

struct Problem {
  Severity Level = Severity::Damaged;
  std::string Code;    // a stable word for scripts, such as "cut-short"
  std::string Message; // for people, without the container and entry
  std::optional<ChunkFacts> Chunk;
  // Entries after this one that the walk cannot reach because of it.
  std::optional<std::uint64_t> NotReached;
};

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
