#include "formats/bank/ExtractBank.h"

#include "failures/Failures.h"
#include "formats/bank/BankReader.h"
#include "platform/ByteBuffer.h"
#include "platform/Files.h"

namespace {

constexpr std::size_t InitialDataCapacity = 2097152;

// The header with one write, then the sound with one write. A name that is
// the bank itself, through a link, is refused: false, and nothing written.
bool WriteWaveFile(const std::string& path, const BankReader& bank, const WaveHeader& header, const platform::FileBytes& sound) {
  auto output = platform::BinaryFile::CreateApartFrom(path, bank.File());
  if (!output) return false;
  output->Write(header.Encode());
  output->Write(sound);
  output->Close();
  return true;
}

} // namespace

bool ExtractBank(const std::string& bankPath) {
  if (!platform::FileExists(bankPath)) return false;
  BankReader bank(bankPath);
  platform::ByteBuffer data(InitialDataCapacity);
  while (const auto sound = bank.Next()) {
    if (sound->Problem == SoundProblem::TooLongForWave) {
      bank.Close();
      return false;
    }
    if (sound->Problem == SoundProblem::CutShort) throw EInOutError(IoResult::ReadBeyondEnd);
    const auto bytes = bank.ReadSound(*sound, data);
    if (!WriteWaveFile(SoundFileName(bankPath, sound->Index), bank,
                       WaveHeader::For(sound->Header, static_cast<std::uint32_t>(sound->SoundSize)), bytes)) {
      bank.Close();
      return false;
    }
  }
  bank.Close();
  return true;
}
