/*
 * Writes a fresh bank: a zeroed header with the count and first offset filled in, then the sounds
 * in order through one BankBytes.
 */
#include "formats/bank/BankWriter.h"

#include "formats/LittleEndian.h"
#include "formats/bank/BankLayout.h"
#include "formats/bank/SoundWriting.h"

namespace dft {

void WriteBank(ContainerOutput& output, std::span<const EntryToWrite> sounds) {
  std::array<char, BankHeader::Size> header{};
  le::PutU32(header, BankHeader::EntryCountAt, static_cast<std::uint32_t>(sounds.size()));
  // The first sound begins at 284, straight behind the header.
  le::PutU32(header, BankHeader::FirstEntryOffsetAt, static_cast<std::uint32_t>(header.size()));
  BankBytes bank(output);
  bank.Put(header);
  for (std::size_t index = 0; index < sounds.size(); ++index)
    PutSound(bank, sounds[index], "sound " + std::to_string(index));
}

} // namespace dft
