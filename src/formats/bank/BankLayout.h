#pragma once

#include <array>
#include <cstdint>
#include <span>

// The records of a sound bank, and the RIFF WAVE header written ahead of
// each sound.

struct BankHeader {
  static constexpr std::size_t Size = 284;
  // Where the fields lie; every other byte is passed over.
  static constexpr std::size_t EntryCountAt = 4;
  static constexpr std::size_t FirstEntryOffsetAt = 16;

  std::uint32_t EntryCount;
  std::uint32_t FirstEntryOffset;

  static BankHeader Decode(std::span<const char, Size> bytes);
};

struct SoundEntryHeader {
  static constexpr std::size_t Size = 40;
  // The sound data behind an entry header is DataLength + this many bytes.
  static constexpr std::uint32_t DataLengthExtra = 24;
  // Where DataLength lies, ahead of the format fields.
  static constexpr std::size_t DataLengthAt = 20;

  std::uint32_t DataLength;
  std::uint16_t FormatTag;
  std::uint16_t Channels;
  std::uint32_t SampleRate;
  std::uint32_t ByteRate;
  std::uint16_t BlockAlign;
  std::uint16_t BitsPerSample;

  static SoundEntryHeader Decode(std::span<const char, Size> bytes);
};

struct WaveHeader {
  static constexpr std::size_t Size = 44;
  // RiffSize counts the 36 header bytes behind its own field and the data.
  static constexpr std::uint32_t RiffSizeOverData = 36;
  // The largest sound the 32-bit RiffSize can describe.
  static constexpr std::uint64_t MaxDataSize = UINT32_MAX - RiffSizeOverData;

  std::uint32_t RiffSize;
  std::uint16_t FormatTag;
  std::uint16_t Channels;
  std::uint32_t SampleRate;
  std::uint32_t ByteRate;
  std::uint16_t BlockAlign;
  std::uint16_t BitsPerSample;
  std::uint32_t DataSize;

  // The header for a sound of dataSize bytes, at most MaxDataSize, in the
  // entry's format.
  static WaveHeader For(const SoundEntryHeader& entry, std::uint32_t dataSize);
  std::array<char, Size> Encode() const;
};
