/*
 * Turns the sounds BankReader meets into entries, and gives a sound's content as a WAVE file. Next
 * keeps the sound in current_, and ReadContent relies on that and on the reader's position, so it
 * serves the sound Next returned last.
 */
#include "formats/bank/BankWalk.h"

#include "failures/UnreadableContainer.h"
#include "formats/ProblemsMet.h"
#include "platform/Paths.h"

namespace dft {

namespace {

constexpr std::size_t InitialBufferCapacity = 65536;

SoundFacts FactsOf(const SoundEntry& sound) {
  const SoundEntryHeader& header = sound.Header;
  return {.FormatTag = header.FormatTag,
          .Channels = header.Channels,
          .SampleRate = header.SampleRate,
          .ByteRate = header.ByteRate,
          .BlockAlign = header.BlockAlign,
          .BitsPerSample = header.BitsPerSample,
          .DataSize = sound.SoundSize};
}

} // namespace

BankWalk::BankWalk(const std::string& path, const std::string& name)
    : reader_(path), bankName_(platform::FileNamePart(name)), buffer_(InitialBufferCapacity) {
  // Raised here, before the first Next would fail on the position with an I/O error.
  if (!reader_.FirstSoundReachable()) {
    throw EUnreadableContainer("not a sound bank: its first sound lies at or beyond 2 GiB");
  }
}

std::optional<Entry> BankWalk::Next() {
  const auto met = reader_.Next();
  if (!met) return std::nullopt;
  current_ = *met;
  Entry entry{.Index = met->Index,
              .Kind = EntryKind::Sound,
              .Path = SoundFileName(bankName_, met->Index),
              .Offset = static_cast<std::uint64_t>(met->Offset)};
  // miskan writes the file beside the bank; here it lies in the output folder.
  entry.Place = Placement{.File = *entry.Path};
  if (met->HeaderRead) {
    // Size counts the 44-byte WAVE header, SpanSize the bank's own 40-byte one: a sound of 100
    // bytes has 144 and 140.
    entry.Size = WaveHeader::Size + met->SoundSize;
    entry.PackedSize = met->SoundSize;
    entry.SpanSize = SoundEntryHeader::Size + met->SoundSize;
    entry.Sound = FactsOf(*met);
  }
  // Cannot wrap, as the reader hands out indices below EntryCount: of 5 sounds, index 1 leaves 3.
  const std::uint64_t after = reader_.Header().EntryCount - met->Index - 1;
  switch (met->Problem) {
  case SoundProblem::None: break;
  case SoundProblem::TooLongForWave: entry.Problems.push_back(problems::TooLongForWave(met->SoundSize, after)); break;
  case SoundProblem::CutShort: entry.Problems.push_back(problems::CutShort(after)); break;
  }
  return entry;
}

void BankWalk::ReadContent(const platform::PieceSink& take, const ProblemSink&) {
  // The cast loses nothing for a sound without a problem, which is at most MaxDataSize long.
  const auto header = WaveHeader::For(current_.Header, static_cast<std::uint32_t>(current_.SoundSize)).Encode();
  take(header);
  reader_.ReadSoundInPieces(current_, buffer_, take);
}

} // namespace dft
