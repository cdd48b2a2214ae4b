/*
 * Gives the words and figures by which an entry is shown.
 */
#include "dft/Entry.h"

#include <cmath>

namespace dft {

std::string_view KindName(EntryKind kind) {
  switch (kind) {
  case EntryKind::Stored: return "stored";
  case EntryKind::Chunked: return "chunked";
  case EntryKind::Skipped: return "skipped";
  case EntryKind::Bundled: return "entry";
  case EntryKind::Sound: return "sound";
  }
  return "";
}

// Rounds to whole milliseconds: 1000 bytes at 44100 a second are 22.68 ms, giving 0.023. A zero
// rate has no duration.
std::optional<double> SoundFacts::DurationSeconds() const {
  if (ByteRate == 0) return std::nullopt;
  return std::round(static_cast<double>(DataSize) * 1000.0 / ByteRate) / 1000.0;
}

std::string EntryLabel(const Entry& entry) {
  return entry.Path && !entry.Path->empty() ? *entry.Path : "#" + std::to_string(entry.Index);
}

} // namespace dft
