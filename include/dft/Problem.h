#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace dft {

// What was found wrong with an entry, as a value: dft reports it in text or
// JSON, a program of its own as it likes.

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

} // namespace dft
