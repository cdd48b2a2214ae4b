#include "sound/ExtractSoundBank.h"

#include <cstdint>
#include <span>

#include "layouts/SoundLayout.h"
#include "platform/ByteBuffer.h"
#include "platform/Files.h"
#include "platform/Reading.h"

namespace {

using platform::ReadInto;
using platform::ReadRecord;

constexpr std::size_t InitialDataCapacity = 2097152;

// The header with one write, then the sound with one write.
void WriteWaveFile(const std::string& path, const WaveHeader& header, std::span<const char> sound) {
  platform::BinaryFile output = platform::BinaryFile::Create(path);
  output.Write(header.Encode());
  output.Write(sound);
  output.Close();
}

} // namespace

bool ExtractSoundBank(const std::string& bankPath) {
  if (!platform::FileExists(bankPath)) return false;
  platform::BinaryFile bank = platform::BinaryFile::OpenForReading(bankPath);

  const auto header = ReadRecord<SoundBankHeader>(bank);
  // Positions are signed 32-bit: an offset of 2 GiB or more reads as negative.
  bank.SetPosition(static_cast<std::int32_t>(header.FirstEntryOffset));
  platform::ByteBuffer data(InitialDataCapacity);

  for (std::uint32_t index = 0; index < header.EntryCount; ++index) {
    const auto entry = ReadRecord<SoundEntryHeader>(bank);
    const std::uint64_t soundSize = std::uint64_t{entry.DataLength} + SoundEntryHeader::DataLengthExtra;
    if (soundSize > WaveHeader::MaxDataSize) {
      bank.Close();
      return false;
    }
    // Below 4 GiB after the check, so it fits a size on every system.
    const auto sound = ReadInto(bank, data, static_cast<std::size_t>(soundSize));
    WriteWaveFile(bankPath + std::to_string(index) + ".wav", WaveHeader::For(entry, static_cast<std::uint32_t>(soundSize)),
                  sound);
  }
  bank.Close();
  return true;
}
