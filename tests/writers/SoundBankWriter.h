#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// Makes sound banks for tests: the 284-byte bank header, filler up to the
// first entry, the entries back to back, and what follows them.

// The six wave-format fields of an entry header, in their stored order.
struct SoundFormat {
  std::uint16_t FormatTag = 1;
  std::uint16_t Channels = 1;
  std::uint32_t SampleRate = 8000;
  std::uint32_t ByteRate = 8000;
  std::uint16_t BlockAlign = 1;
  std::uint16_t BitsPerSample = 8;
};

struct SoundEntry {
  std::string Data; // all of the sound: DataLength + 24 bytes
  SoundFormat Format;
  std::optional<std::uint32_t> DataLength; // default: Data's size less 24
  std::optional<std::string> Unread;       // the 20 header bytes ahead of DataLength; default: filler
};

struct SoundBankContents {
  std::vector<SoundEntry> Entries;
  std::uint32_t EntriesAt = 284;                 // where the entries are laid out
  std::optional<std::uint32_t> FirstEntryOffset; // default: EntriesAt
  std::optional<std::uint32_t> EntryCount;       // default: the number of entries
  std::string Trailer;                           // after the last entry
};

// The 16 bytes of the format fields, as both an entry header and the "fmt "
// chunk of a WAVE file hold them.
std::string SoundFormatBytes(const SoundFormat& format);

// The canonical 44-byte RIFF WAVE header of a sound of dataSize bytes.
std::string WaveHeader(const SoundFormat& format, std::uint32_t dataSize);

// What a user's file should hold for an entry: its WAVE header, then the
// entry's sound bytes.
std::string WaveFile(const SoundEntry& entry);

// A RIFF chunk: its id, its body's size, its body, and the zero byte that
// makes an odd body take an even number of bytes.
std::string RiffChunk(const std::string& id, const std::string& body);

// A WAVE file of the chunks (each as RiffChunk makes it), in the order given.
std::string WaveOfChunks(const std::vector<std::string>& chunks);

// The bank header fields are written last, over whatever the entries put at
// their places, so that EntriesAt 0 makes the bank header the first entry's
// header too. A bank is at least as long as its header.
std::string MakeSoundBank(const SoundBankContents& contents);

} // namespace testing_support
