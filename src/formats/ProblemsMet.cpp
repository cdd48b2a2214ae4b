/*
 * Builds the Problem values that describe what went wrong with an entry: a code, a message and,
 * where they apply, the count of entries not reached or the facts of the chunk. Functions that set
 * no Level leave it at the default Problem declares. They share no state, so they can be called in
 * any order.
 */
#include "formats/ProblemsMet.h"

namespace dft {

namespace problems {

namespace {

// The subject of the sentence, so that one problem can be worded for a folder's name or for the
// entry's own.
std::string Whose(bool inFolderName) { return inFolderName ? "the folder's name" : "the name"; }

// The words that close the message of a problem that ends the walk.
std::string NotReachedWords(std::uint64_t notReached) { return "; entries not reached after it: " + std::to_string(notReached); }

// Made to stand inside a sentence: index 2 and offset 4096 give "chunk 2 at offset 4096".
std::string ChunkWords(const ChunkFacts& chunk) {
  return "chunk " + std::to_string(chunk.Index) + " at offset " + std::to_string(chunk.Offset);
}

} // namespace

Problem ParentFolderPart(bool inFolderName) {
  return {.Level = Severity::Refused, .Code = "parent-folder-part", .Message = Whose(inFolderName) + " has a \"..\" part"};
}

Problem NameOutsidePool(bool inFolderName) {
  return {.Level = Severity::Refused,
          .Code = "name-outside-pool",
          .Message = Whose(inFolderName) + " lies outside the string pool or has no terminating zero in it"};
}

// The count goes into both the message and the field, so that readers and code are told the same
// number.
Problem NameMissing(std::uint64_t notReached) {
  return {.Level = Severity::Refused,
          .Code = "name-missing",
          .Message = "the name table holds no whole name for it" + NotReachedWords(notReached),
          .NotReached = notReached};
}

Problem MoreFilesThanRecords() {
  return {.Code = "more-files-than-records", .Message = "its folder claims more file records than the file table holds"};
}

Problem PositionBeyond2GiB(std::uint32_t position) {
  return {.Code = "position-beyond-2gib", .Message = "its data position " + std::to_string(position) + " is at or beyond 2 GiB"};
}

Problem NegativeSize(std::int32_t size) { return {.Code = "negative-size", .Message = "negative size " + std::to_string(size)}; }

// Shares its code with NegativeSize; only the message tells a chunk's size from the entry's.
Problem NegativeChunkSize(std::uint32_t chunkIndex) {
  return {.Code = "negative-size", .Message = "chunk " + std::to_string(chunkIndex) + " has a negative size"};
}

// Presence is tested, not the value: a count of 0 still adds "; entries not reached after it: 0",
// while nullopt adds nothing.
Problem CutShort(std::optional<std::uint64_t> notReached) {
  return {.Code = "cut-short",
          .Message = "cut short by the end of the file" + (notReached ? NotReachedWords(*notReached) : ""),
          .NotReached = notReached};
}

Problem CutShortInChunk(std::uint32_t chunkIndex) {
  return {.Code = "cut-short", .Message = "cut short by the end of the file in chunk " + std::to_string(chunkIndex)};
}

// With 100 bytes produced and 8192 declared, the message ends in "100 bytes came out, 8192
// declared".
Problem DamagedChunk(const ChunkFacts& chunk) {
  return {.Code = "damaged-chunk",
          .Message = "damaged compressed " + ChunkWords(chunk) + ": " + std::to_string(chunk.Produced) + " bytes came out, " +
                     std::to_string(chunk.Declared) + " declared",
          .Chunk = chunk};
}

// The one problem here that is a warning: the sizes disagree, and the message gives both.
Problem DeclaredSizeDiffers(const ChunkFacts& chunk) {
  return {.Level = Severity::Warning,
          .Code = "declared-size",
          .Message = ChunkWords(chunk) + " declares " + std::to_string(chunk.Declared) + " bytes and holds " +
                     std::to_string(chunk.Produced),
          .Chunk = chunk};
}

Problem TooLongForWave(std::uint64_t soundSize, std::uint64_t notReached) {
  return {.Code = "too-long-for-wave",
          .Message = "too long for a WAV file: " + std::to_string(soundSize) + " bytes" + NotReachedWords(notReached),
          .NotReached = notReached};
}

Problem ThroughLink() {
  return {.Level = Severity::Refused, .Code = "through-link", .Message = "path goes through a symbolic link"};
}

Problem WouldOverwriteContainer() {
  return {.Level = Severity::Refused, .Code = "would-overwrite-container", .Message = "would overwrite the container being read"};
}

} // namespace problems

} // namespace dft
