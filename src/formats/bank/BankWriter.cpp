#include "formats/bank/BankWriter.h"

#include "failures/UnreadableContainer.h"
#include "formats/LittleEndian.h"
#include "formats/bank/BankLayout.h"
#include "formats/bank/WaveFile.h"

namespace dft {

namespace {

// A sound from a WAVE file as a sound of known format: its data chunk's
// stretch of the file.
EntryToWrite FromWaveFile(const EntryToWrite& sound) {
  WaveSound wave;
  try {
    wave = ReadWaveFile(sound.Path);
  } catch (const EUnreadableContainer& failure) {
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

} // namespace

void WriteBank(ContainerOutput& output, std::span<const EntryToWrite> sounds) {
  std::array<char, BankHeader::Size> header{};
  le::PutU32(header, 4, static_cast<std::uint32_t>(sounds.size()));
  le::PutU32(header, 16, static_cast<std::uint32_t>(header.size()));
  output.Write(header);
  std::uint64_t position = header.size();
  const auto put = [&](std::span<const char> bytes) {
    position += bytes.size();
    RequireBelow2GiB(position);
    output.Write(bytes);
  };
  for (std::size_t index = 0; index < sounds.size(); ++index) {
    const EntryToWrite sound = sounds[index].Source == EntryToWrite::From::WaveFile ? FromWaveFile(sounds[index]) : sounds[index];
    SourceBytes source(sound);
    if (sound.Sound) {
      const std::uint64_t size = source.Size();
      // The bank stores a sound's length less 24.
      if (size < SoundEntryHeader::DataLengthExtra || size > WaveHeader::MaxDataSize) {
        const std::string named = sound.Path.empty() ? "sound " + std::to_string(index) : sound.Path;
        throw EUnreadableContainer("usage", named + ": a bank holds sounds of 24 bytes to 4 GiB, not " + std::to_string(size));
      }
      const SoundFacts& format = *sound.Sound;
      std::array<char, SoundEntryHeader::Size> soundHeader{};
      le::PutU32(soundHeader, 20, static_cast<std::uint32_t>(size - SoundEntryHeader::DataLengthExtra));
      le::PutU16(soundHeader, 24, format.FormatTag);
      le::PutU16(soundHeader, 26, format.Channels);
      le::PutU32(soundHeader, 28, format.SampleRate);
      le::PutU32(soundHeader, 32, format.ByteRate);
      le::PutU16(soundHeader, 36, format.BlockAlign);
      le::PutU16(soundHeader, 38, format.BitsPerSample);
      put(soundHeader);
    }
    // A raw copy's stretch holds its header.
    source.CopyTo(put);
  }
}

} // namespace dft
