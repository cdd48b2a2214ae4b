#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "dft/Entry.h"
#include "formats/EntryToWrite.h"
#include "formats/bank/BankLayout.h"

namespace dft {

// What both writers of banks share: the bank's bytes put down front to
// back, and a sound written anew, from its bytes or from a WAVE file.

// A bank's bytes as they are written, each position below 2 GiB, as a
// bank's readers reach them.
class BankBytes {
public:
  explicit BankBytes(ContainerOutput& output) : output_(output) {}
  // Raises UsageError when the bank would reach 2 GiB, naming the sound
  // being written where one is given.
  void Put(std::span<const char> bytes, const EntryToWrite* writing = nullptr);
  // A stretch of a file (From::Stretch), as it is.
  void PutStretch(const EntryToWrite& stretch);

private:
  ContainerOutput& output_;
  std::uint64_t position_ = 0;
};

// A sound from a WAVE file (From::WaveFile) as a sound of known format:
// its data chunk's stretch of the file, and the six fields of its "fmt "
// chunk. Raises EUnreadableContainer naming the file when it is not a
// WAVE file or cannot be read.
EntryToWrite SoundOfWaveFile(const EntryToWrite& sound);

// The DataLength a bank stores for a sound of size bytes. Raises UsageError
// naming the sound (named) for fewer than 24 bytes, or too many for a WAVE
// header.
std::uint32_t StoredDataLength(std::uint64_t size, const std::string& named);

// The header of a sound written anew: its DataLength and format, zero in
// the bytes no reader looks at.
std::array<char, SoundEntryHeader::Size> FreshSoundHeader(std::uint32_t dataLength, const SoundFacts& format);

// Writes a sound anew, its header then its bytes, or a raw copy as its
// stretch holds it (header and all). named: the sound as messages name it
// when its bytes come from no file.
void PutSound(BankBytes& bank, const EntryToWrite& sound, const std::string& named);

} // namespace dft
