#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dft/Api.h"
#include "dft/Problem.h"

namespace dft {

// One entry of a container, the same for every format: what the commands
// list, check and print.

enum class EntryKind {
  Stored,  // an archive entry stored as it is
  Chunked, // an archive entry stored as a run of raw or compressed chunks
  Skipped, // an archive entry of another packing method, which extraction skips
  Bundled, // a bundle's entry
  Sound,   // a sound of a bank
};

// The word a listing gives the kind: "stored", "chunked", "skipped", "entry",
// "sound".
DFT_API std::string_view KindName(EntryKind kind);

// The wave format of a sound, as its header in the bank gives it.
struct DFT_API SoundFacts {
  std::uint16_t FormatTag = 0;
  std::uint16_t Channels = 0;
  std::uint32_t SampleRate = 0;
  std::uint32_t ByteRate = 0;
  std::uint16_t BlockAlign = 0;
  std::uint16_t BitsPerSample = 0;
  std::uint64_t DataSize = 0; // the sound's bytes, without any header

  // DataSize / ByteRate, in seconds rounded to milliseconds; none for a byte
  // rate of 0.
  std::optional<double> DurationSeconds() const;
};

// Where extraction writes an entry below the output folder, in this
// platform's path form, built exactly as the tools build it.
struct Placement {
  // The folders made before the file is created, ending in the folder
  // separator; empty for the output folder itself. An archive's file name
  // with a stored separator in it is not among them: its folder must be
  // there already, as in the tool.
  std::string Folder;
  std::string File; // the file's path
};

struct Entry {
  std::uint64_t Index = 0; // in the container's order, from 0
  EntryKind Kind = EntryKind::Stored;
  std::uint32_t Method = 0; // an archive entry's packing method
  // The path extraction gives the entry, "/" between folders; none when its
  // name is not known.
  std::optional<std::string> Path;
  // Where extraction writes it; none when its name is not known.
  std::optional<Placement> Place;
  // What extraction writes for it (for a chunked entry, the sum of its
  // chunks' declared sizes); the bytes of its data as stored (a chunked
  // entry's chunks without their headers and padding, a bundle entry or a
  // sound without its header); and the whole stretch of the container it
  // takes from Offset on. None when the layout does not tell.
  std::optional<std::uint64_t> Size;
  std::optional<std::uint64_t> PackedSize;
  std::optional<std::uint64_t> SpanSize;
  std::optional<std::uint32_t> Chunks; // a chunked entry's, once measured
  std::uint64_t Offset = 0;
  std::optional<SoundFacts> Sound;
  // What the walk found wrong with it; an entry with a problem is not read.
  std::vector<Problem> Problems;
};

// How messages name an entry: its path, or "#" and its index when the name
// is not known or empty.
DFT_API std::string EntryLabel(const Entry& entry);

} // namespace dft
