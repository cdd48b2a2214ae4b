/*
 * Recognises a bank by walking its sound headers against the file's size, and ties that test to
 * the functions that open, write and copy banks in one table row.
 */
#include "formats/bank/BankFormat.h"

#include "formats/bank/BankLikeWriter.h"
#include "formats/bank/BankReader.h"
#include "formats/bank/BankWalk.h"
#include "formats/bank/BankWriter.h"

namespace dft {

namespace {

bool LooksLikeBank(const std::string& path, std::uint64_t size, std::span<const char>) {
  if (size < BankHeader::Size) return false;
  BankReader bank(path);
  const BankHeader& header = bank.Header();
  if (header.EntryCount == 0 || header.FirstEntryOffset >= size || !bank.FirstSoundReachable()) return false;
  // A problem is accepted on the last sound only: with an EntryCount of 3, one at Index 2 still
  // passes, one at Index 1 refuses the file.
  while (const auto sound = bank.Next()) {
    // Added in 64 bits, so that an offset near the top of 32 bits can't wrap round and pass.
    if (static_cast<std::uint64_t>(sound->Offset) + SoundEntryHeader::Size > size) return false;
    // A walk that ends early leaves the sounds after it without a header.
    if (sound->Problem != SoundProblem::None) return sound->Index + 1 == header.EntryCount;
  }
  return true;
}

} // namespace

const FormatRow BankFormat{.Format = ContainerFormat::Bank,
                           .Name = "bank",
                           .Claims = LooksLikeBank,
                           .Open = [](const std::string& path, const std::string& name) -> std::unique_ptr<ContainerWalk> {
                             return std::make_unique<BankWalk>(path, name);
                           },
                           .Write = [](ContainerOutput& output, std::span<const EntryToWrite> sounds,
                                       const WriteOptions&) { WriteBank(output, sounds); },
                           .RawCopy = StretchOf,
                           .WriteLike = WriteBankLike};

} // namespace dft
