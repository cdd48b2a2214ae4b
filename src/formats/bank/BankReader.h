#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "formats/bank/BankLayout.h"
#include "platform/ByteBuffer.h"
#include "platform/Files.h"
#include "platform/Reading.h"

// The one reading of a sound bank, for every caller: the extractor, and
// whatever lists, checks or prints sounds. It walks the sounds in file order
// and hands each over as a value; a sound's bytes are pulled through the
// reader. What is wrong with a sound comes as a value, so that each caller
// decides whether to stop there or go on. The reader prints nothing; failed
// file operations raise.

enum class SoundProblem {
  None,
  TooLongForWave, // more bytes than a WAVE header can describe
  CutShort,       // the bank ends inside the sound's header or data
};

struct SoundEntry {
  std::uint32_t Index = 0;
  SoundEntryHeader Header{}; // empty when the header itself is cut short
  bool HeaderRead = false;   // the header is there, cut short or not
  // DataLength and the bytes that always come with it: what the WAVE file's
  // data holds.
  std::uint64_t SoundSize = 0;
  std::int64_t Offset = 0; // of the sound's header in the bank
  // TooLongForWave, then CutShort. After a sound with a problem the walk
  // ends: where the next one begins is not known.
  SoundProblem Problem = SoundProblem::None;
};

// The name of the WAVE file a sound becomes: the bank's name, the sound's
// index in decimal, ".wav". For bankPath, the file's path beside the bank.
std::string SoundFileName(std::string_view bankPath, std::uint32_t index);

class BankReader {
public:
  // Opens the bank and reads its header. Raises EInOutError when the bank
  // cannot be opened or ends inside its header.
  explicit BankReader(const std::string& path);

  // Whether the first sound lies where a position reaches: positions are
  // signed 32-bit numbers, so one at 2 GiB or beyond fails the first Next.
  bool FirstSoundReachable() const { return header_.FirstEntryOffset <= INT32_MAX; }
  const BankHeader& Header() const { return header_; }
  std::uint64_t Size() const { return size_; }

  // The next sound, its header read; none after the last one and after a
  // sound with a problem. The first call sets the position to the header's
  // FirstEntryOffset, also for a bank without sounds: an offset of 2 GiB or
  // more raises "I/O error 131".
  // Bytes not read by then are passed over.
  std::optional<SoundEntry> Next();

  // The bytes of the sound last met, to be written to a file: read into
  // buffer with one read, or when large written from the bank's own pages
  // (see platform::FileBytes); for a sound without a problem.
  platform::FileBytes ReadSound(const SoundEntry& sound, platform::ByteBuffer& buffer);
  // The same bytes handed to take in pieces through buffer, so that no
  // buffer holds the whole sound.
  void ReadSoundInPieces(const SoundEntry& sound, platform::ByteBuffer& buffer, const platform::PieceSink& take);

  // How far the reading has come: the position in the bank.
  std::int64_t Position() const { return bank_.Position(); }
  const platform::BinaryFile& File() const { return bank_; }
  void Close() { bank_.Close(); }

private:
  platform::BinaryFile bank_;
  std::uint64_t size_ = 0;
  BankHeader header_{};
  std::uint32_t nextIndex_ = 0;
  std::uint64_t unreadBytes_ = 0; // of the sound last met
  platform::ByteBuffer skipBuffer_{0};
  bool positioned_ = false;
  bool ended_ = false;
};
