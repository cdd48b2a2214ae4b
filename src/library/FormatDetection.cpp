#include "library/FormatDetection.h"

#include <array>
#include <cstdint>

#include "layouts/BundleLayout.h"
#include "layouts/LittleEndian.h"
#include "layouts/SoundLayout.h"
#include "platform/Files.h"
#include "sound/SoundBankReader.h"

namespace dft {

namespace {

// For a file at least as long as a bank's header.
bool LooksLikeSoundBank(const std::string& path) {
  SoundBankReader bank(path);
  const std::uint64_t size = bank.Size();
  const SoundBankHeader& header = bank.Header();
  // The reader sets positions as signed 32-bit numbers; past them it fails.
  if (header.EntryCount == 0 || header.FirstEntryOffset >= size || header.FirstEntryOffset > INT32_MAX) return false;
  while (const auto sound = bank.Next()) {
    if (static_cast<std::uint64_t>(sound->Offset) + SoundEntryHeader::Size > size) return false;
    // A walk that ends early leaves the sounds after it without a header.
    if (sound->Problem != SoundProblem::None) return sound->Index + 1 == header.EntryCount;
  }
  return true;
}

} // namespace

std::optional<ContainerFormat> DetectFormat(const std::string& path) {
  if (const auto format = FormatOfExtension(path)) return format;
  std::uint64_t size = 0;
  {
    platform::BinaryFile file = platform::BinaryFile::OpenForReading(path);
    size = file.Remaining();
    std::array<char, 4> magic{};
    if (size >= magic.size()) {
      file.Read(magic);
      if (le::U32(magic, 0) == BndlHeader::ExpectedMagic) return ContainerFormat::Bundle;
    }
  }
  if (size >= SoundBankHeader::Size && LooksLikeSoundBank(path)) return ContainerFormat::Bank;
  return std::nullopt;
}

std::string UndetectedFormatWords(const std::string& path) {
  const std::uint64_t size = platform::BinaryFile::OpenForReading(path).Remaining();
  constexpr std::string_view Decides = "; --format arch01, bndl or bank decides";
  if (size == 0) return "cannot tell the format of an empty file" + std::string(Decides);
  const std::string found = "cannot tell the format: no .arch01 or .bndl extension, no BNDL signature, and ";
  if (size < SoundBankHeader::Size)
    return found + std::to_string(size) + (size == 1 ? " byte is" : " bytes are") + " too few for a sound bank" +
           std::string(Decides);
  return found + "no sound bank's layout" + std::string(Decides);
}

} // namespace dft
