#pragma once

#include <string>

#include "dft/Entry.h"

namespace dft {

// Whether this build converts sounds: it does where libsndfile and libsoxr
// were found.
bool ConvertsSounds();

// The sound of the file at path, of any format libsndfile reads (WAVE,
// FLAC, Ogg Vorbis, ...), as PCM samples of target's format: resampled to
// its rate, its channels mixed down to one or spread over more (each
// channel taken in turn), and written as unsigned 8-bit or signed 16, 24
// or 32-bit samples. target's FormatTag must be 1 (PCM). Raises
// EUnreadableContainer naming the file when it cannot be read or decoded,
// and with code "usage" for a target it cannot write or a build without
// conversion.
std::string ConvertedSound(const std::string& path, const SoundFacts& target);

} // namespace dft
