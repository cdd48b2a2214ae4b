#pragma once

#include <cstdint>
#include <string>

#include "dft/Entry.h"

namespace dft {

// Where a WAVE file holds its sound: the six fields of its "fmt " chunk and
// the stretch of its "data" chunk.
struct WaveSound {
  SoundFacts Format;
  std::uint64_t DataOffset = 0;
  std::uint64_t DataSize = 0;
};

// Reads the chunks of the RIFF WAVE file at path, in whatever order they
// come, others ("LIST", "fact", ...) passed over: a "fmt " of 16, 18 or 40
// bytes and one "data". Raises EUnreadableContainer ("not-a-wave") naming
// what is wrong, and EInOutError when the file cannot be read.
WaveSound ReadWaveFile(const std::string& path);

} // namespace dft
