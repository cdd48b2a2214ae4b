/*
 * Decodes the little-endian headers of a bank and of its sounds, and builds a RIFF/WAVE header
 * from a sound's format fields. For carries those fields over unchanged from the decoded entry,
 * and Encode then lays them out as bytes.
 */
#include "formats/bank/BankLayout.h"

#include <cstring>

#include "formats/LittleEndian.h"

BankHeader BankHeader::Decode(std::span<const char, Size> bytes) {
  return BankHeader{
      // 0..3: not used
      .EntryCount = le::U32(bytes, EntryCountAt),
      // 8..15: not used
      .FirstEntryOffset = le::U32(bytes, FirstEntryOffsetAt),
      // 20..283: not used
  };
}

SoundEntryHeader SoundEntryHeader::Decode(std::span<const char, Size> bytes) {
  // One field a line, in the record's order, as the other records read.
  // clang-format off
  return SoundEntryHeader{
      // 0..19: not used
      .DataLength = le::U32(bytes, DataLengthAt),
      .FormatTag = le::U16(bytes, 24),
      .Channels = le::U16(bytes, 26),
      .SampleRate = le::U32(bytes, 28),
      .ByteRate = le::U32(bytes, 32),
      .BlockAlign = le::U16(bytes, 36),
      .BitsPerSample = le::U16(bytes, 38),
  };
  // clang-format on
}

// Both size fields follow dataSize, not entry.DataLength, so the caller decides how many bytes the
// header announces.
WaveHeader WaveHeader::For(const SoundEntryHeader& entry, std::uint32_t dataSize) {
  return WaveHeader{
      .RiffSize = dataSize + RiffSizeOverData,
      .FormatTag = entry.FormatTag,
      .Channels = entry.Channels,
      .SampleRate = entry.SampleRate,
      .ByteRate = entry.ByteRate,
      .BlockAlign = entry.BlockAlign,
      .BitsPerSample = entry.BitsPerSample,
      .DataSize = dataSize,
  };
}

std::array<char, WaveHeader::Size> WaveHeader::Encode() const {
  std::array<char, Size> bytes{};
  std::memcpy(&bytes[0], "RIFF", 4);
  le::PutU32(bytes, 4, RiffSize);
  std::memcpy(&bytes[8], "WAVE", 4);
  std::memcpy(&bytes[12], "fmt ", 4);
  // The length of the format fields from 20 up to 36: 2 + 2 + 4 + 4 + 2 + 2 = 16 bytes.
  le::PutU32(bytes, 16, 16);
  le::PutU16(bytes, 20, FormatTag);
  le::PutU16(bytes, 22, Channels);
  le::PutU32(bytes, 24, SampleRate);
  le::PutU32(bytes, 28, ByteRate);
  le::PutU16(bytes, 32, BlockAlign);
  le::PutU16(bytes, 34, BitsPerSample);
  std::memcpy(&bytes[36], "data", 4);
  le::PutU32(bytes, 40, DataSize);
  return bytes;
}
