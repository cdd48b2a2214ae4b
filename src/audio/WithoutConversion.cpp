#include "audio/SoundConversion.h"

#include "failures/UnreadableContainer.h"

namespace dft {

// Built without libsndfile and libsoxr.
bool ConvertsSounds() { return false; }

std::string ConvertedSound(const std::string& path, const SoundFacts&) {
  throw EUnreadableContainer("usage", path + ": cannot be converted: this build converts no sounds");
}

} // namespace dft
