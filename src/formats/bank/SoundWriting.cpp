#include "formats/bank/SoundWriting.h"

#include <optional>

#include "failures/UnreadableContainer.h"
#include "formats/LittleEndian.h"
#include "formats/bank/WaveFile.h"

namespace dft {

void BankBytes::Put(std::span<const char> bytes, const EntryToWrite* writing) {
  position_ += bytes.size();
  RequireBelow2GiB(position_, writing);
  output_.Write(bytes);
}

void BankBytes::PutStretch(const EntryToWrite& stretch) {
  position_ += stretch.Size;
  RequireBelow2GiB(position_, &stretch);
  output_.CopyStretch(stretch);
}

EntryToWrite SoundOfWaveFile(const EntryToWrite& sound) {
  WaveSound wave;
  try {
    wave = ReadWaveFile(sound.Path);
  } catch (const EUnreadableContainer& failure) {
    // The code is passed on unchanged, since PutRepacked tells "not-a-wave" from other failures by
    // it.
    throw EUnreadableContainer(failure.Code(), sound.Path + ": " + failure.Message());
  } catch (const EInOutError& failure) {
    throw EUnreadableContainer(FailureCode(failure), sound.Path + ": " + FailureWords(failure));
  }
  return {.Source = EntryToWrite::From::Stretch,
          .Path = sound.Path,
          .Offset = wave.DataOffset,
          .Size = wave.DataSize,
          .Sound = wave.Format};
}

std::uint32_t StoredDataLength(std::uint64_t size, const std::string& named) {
  // The bank stores a sound's length less 24.
  if (size < SoundEntryHeader::DataLengthExtra || size > WaveHeader::MaxDataSize)
    throw EUnreadableContainer("usage", named + ": a bank holds sounds of 24 bytes to 4 GiB, not " + std::to_string(size));
  // The lower bound above keeps this from wrapping: 100 bytes are stored as 76, 24 bytes as 0.
  return static_cast<std::uint32_t>(size - SoundEntryHeader::DataLengthExtra);
}

std::array<char, SoundEntryHeader::Size> FreshSoundHeader(std::uint32_t dataLength, const SoundFacts& format) {
  std::array<char, SoundEntryHeader::Size> header{};
  le::PutU32(header, SoundEntryHeader::DataLengthAt, dataLength);
  // The six format fields fill the header from behind DataLength to its end at 40.
  le::PutU16(header, 24, format.FormatTag);
  le::PutU16(header, 26, format.Channels);
  le::PutU32(header, 28, format.SampleRate);
  le::PutU32(header, 32, format.ByteRate);
  le::PutU16(header, 36, format.BlockAlign);
  le::PutU16(header, 38, format.BitsPerSample);
  return header;
}

void PutSound(BankBytes& bank, const EntryToWrite& given, const std::string& named) {
  std::optional<EntryToWrite> wave;
  const EntryToWrite& sound = given.Source == EntryToWrite::From::WaveFile ? wave.emplace(SoundOfWaveFile(given)) : given;
  SourceBytes source(sound);
  if (sound.Sound)
    bank.Put(FreshSoundHeader(StoredDataLength(source.Size(), sound.Path.empty() ? named : sound.Path), *sound.Sound), &sound);
  // A raw copy's stretch holds its header.
  source.CopyTo([&](std::span<const char> bytes) { bank.Put(bytes, &sound); });
}

} // namespace dft
