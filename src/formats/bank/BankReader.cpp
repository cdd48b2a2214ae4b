/*
 * Walks a bank front to back on a single file position: Next reads a sound's header and leaves the
 * position at its data, which a read call may then consume. unreadBytes_ ties the two together,
 * holding what the following Next must skip to reach the next header.
 */
#include "formats/bank/BankReader.h"

#include "platform/Reading.h"

std::string SoundFileName(std::string_view bankPath, std::uint32_t index) {
  return std::string(bankPath) + std::to_string(index) + ".wav";
}

BankReader::BankReader(const std::string& path) : bank_(platform::BinaryFile::OpenForReading(path)) {
  // Taken before the header is read, so it is the size of the whole file.
  size_ = bank_.Remaining();
  header_ = platform::ReadRecord<BankHeader>(bank_);
}

std::optional<SoundEntry> BankReader::Next() {
  if (!positioned_) {
    // Also for a bank without sounds. Positions are signed 32-bit: an offset
    // of 2 GiB or more reads as negative.
    bank_.SetPosition(static_cast<std::int32_t>(header_.FirstEntryOffset));
    positioned_ = true;
  }
  if (ended_ || nextIndex_ == header_.EntryCount) return std::nullopt;
  if (unreadBytes_ != 0) {
    platform::SkipIfPresent(bank_, skipBuffer_, unreadBytes_);
    unreadBytes_ = 0;
  }
  SoundEntry sound{.Index = nextIndex_++, .Offset = bank_.Position()};
  if (bank_.Remaining() < SoundEntryHeader::Size) {
    sound.Problem = SoundProblem::CutShort;
    ended_ = true;
    return sound;
  }
  sound.Header = platform::ReadRecord<SoundEntryHeader>(bank_);
  sound.HeaderRead = true;
  // Added in 64 bits, so a DataLength near the 32-bit limit cannot wrap; a DataLength of 76 gives
  // 100 bytes.
  sound.SoundSize = std::uint64_t{sound.Header.DataLength} + SoundEntryHeader::DataLengthExtra;
  if (sound.SoundSize > WaveHeader::MaxDataSize) {
    sound.Problem = SoundProblem::TooLongForWave;
    ended_ = true;
  } else if (bank_.Remaining() < sound.SoundSize) {
    sound.Problem = SoundProblem::CutShort;
    ended_ = true;
  } else {
    unreadBytes_ = sound.SoundSize;
  }
  return sound;
}

platform::FileBytes BankReader::ReadSound(const SoundEntry& sound, platform::ByteBuffer& buffer) {
  // Cleared so that the following Next does not skip the same bytes a second time.
  unreadBytes_ = 0;
  // Below 4 GiB after the WAVE check, so it fits a size on every system.
  return bank_.ReadBytes(buffer, static_cast<std::size_t>(sound.SoundSize));
}

void BankReader::ReadSoundInPieces(const SoundEntry& sound, platform::ByteBuffer& buffer, const platform::PieceSink& take) {
  unreadBytes_ = 0;
  platform::ReadInPieces(bank_, buffer, sound.SoundSize, take);
}
