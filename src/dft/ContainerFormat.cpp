/*
 * Decides which of three formats a file has, and words the failure to decide. The evidence is
 * asked in order of cost: the extension, then a four-byte signature, then a walk over the sounds
 * as a bank, which has only a plausible structure to go by. Names convert both ways through
 * FormatName, so FormatNamed accepts just what that returns.
 */
#include "dft/ContainerFormat.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "layouts/BundleLayout.h"
#include "layouts/LittleEndian.h"
#include "layouts/SoundLayout.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "sound/SoundBankReader.h"

namespace {

// Only the path's letters are folded, so the extension asked for must be in lower case. Lengths
// count too: .BNDL matches .bndl, .bndlx does not.
bool HasExtension(const std::string& path, std::string_view lowerCaseExtension) {
  const std::string_view extension = platform::Extension(path);
  return std::equal(extension.begin(), extension.end(), lowerCaseExtension.begin(), lowerCaseExtension.end(),
                    [](char a, char b) { return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b; });
}

// For a file at least as long as a bank's header.
bool LooksLikeSoundBank(const std::string& path) {
  SoundBankReader bank(path);
  const std::uint64_t size = bank.Size();
  const SoundBankHeader& header = bank.Header();
  // The reader sets positions as signed 32-bit numbers; past them it fails.
  if (header.EntryCount == 0 || header.FirstEntryOffset >= size || header.FirstEntryOffset > INT32_MAX) return false;
  // A sound with a problem is tolerated only as the last: with 5 entries, index 4 passes because 4
  // + 1 is 5, while index 2 rejects the file.
  while (const auto sound = bank.Next()) {
    // The sum is taken in 64 bits, so a large offset cannot wrap round to a small one.
    if (static_cast<std::uint64_t>(sound->Offset) + SoundEntryHeader::Size > size) return false;
    // A walk that ends early leaves the sounds after it without a header.
    if (sound->Problem != SoundProblem::None) return sound->Index + 1 == header.EntryCount;
  }
  return true;
}

} // namespace

std::string_view FormatName(ContainerFormat format) {
  switch (format) {
  case ContainerFormat::Arch01: return "arch01";
  case ContainerFormat::Bundle: return "bndl";
  case ContainerFormat::Bank: return "bank";
  }
  return "";
}

std::optional<ContainerFormat> FormatNamed(std::string_view name) {
  for (const auto format : {ContainerFormat::Arch01, ContainerFormat::Bundle, ContainerFormat::Bank})
    if (FormatName(format) == name) return format;
  return std::nullopt;
}

std::optional<ContainerFormat> DetectFormat(const std::string& path) {
  // A known extension settles the format without opening the file, even if its content would say
  // otherwise.
  if (HasExtension(path, ".arch01")) return ContainerFormat::Arch01;
  if (HasExtension(path, ".bndl")) return ContainerFormat::Bundle;
  std::uint64_t size = 0;
  {
    // This file object's scope ends before the bank reader opens the same path.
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

std::optional<ContainerFormat> FormatOfExtension(const std::string& path) {
  if (HasExtension(path, ".arch01")) return ContainerFormat::Arch01;
  if (HasExtension(path, ".bndl")) return ContainerFormat::Bundle;
  return std::nullopt;
}

std::string UndetectedFormatWords(const std::string& path) {
  const std::uint64_t size = platform::BinaryFile::OpenForReading(path).Remaining();
  constexpr std::string_view Decides = "; --format arch01, bndl or bank decides";
  if (size == 0) return "cannot tell the format of an empty file" + std::string(Decides);
  const std::string found = "cannot tell the format: no .arch01 or .bndl extension, no BNDL signature, and ";
  // DetectFormat does not try the bank reader below this size, so the size itself is the reason
  // given.
  if (size < SoundBankHeader::Size)
    return found + std::to_string(size) + (size == 1 ? " byte is" : " bytes are") + " too few for a sound bank" +
           std::string(Decides);
  return found + "no sound bank's layout" + std::string(Decides);
}
