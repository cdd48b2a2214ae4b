#include "formats/bank/BankLikeWriter.h"

#include <algorithm>
#include <optional>

#include "audio/SoundConversion.h"
#include "failures/UnreadableContainer.h"
#include "formats/LittleEndian.h"
#include "formats/bank/BankLayout.h"
#include "formats/bank/SoundWriting.h"

namespace dft {

namespace {

using Fate = TemplateEntryFate::Fate;

[[noreturn]] void RefuseTemplate(const std::string& path, const std::string& why) {
  throw EUnreadableContainer("usage", path + ": a bank like it cannot be written, keeping its layout: " + why);
}

// size bytes of the template from offset on.
std::string TemplateBytes(const std::string& path, std::uint64_t offset, std::uint64_t size) {
  std::string bytes;
  CopySource({.Source = EntryToWrite::From::Stretch, .Path = path, .Offset = offset, .Size = size},
             [&](std::span<const char> piece) { bytes.append(piece.data(), piece.size()); });
  return bytes;
}

// The template's bytes that stay as they are, gathered into runs so that
// a run of copied sounds is copied at once.
class KeptBytes {
public:
  KeptBytes(const std::string& path, BankBytes& bank) : path_(path), bank_(bank) {}

  // Keeps the template's bytes from `from` to `to`, after those kept so far.
  void Keep(std::uint64_t from, std::uint64_t to) {
    if (from >= to) return;
    if (from != to_) {
      Flush();
      from_ = from;
    }
    to_ = to;
  }

  // Writes the run gathered so far: before any bytes that are not the
  // template's.
  void Flush() {
    if (to_ > from_)
      bank_.PutStretch({.Source = EntryToWrite::From::Stretch, .Path = path_, .Offset = from_, .Size = to_ - from_});
    from_ = to_;
  }

private:
  const std::string& path_;
  BankBytes& bank_;
  std::uint64_t from_ = 0;
  std::uint64_t to_ = 0;
};

std::string Counted(std::uint64_t count, const std::string& thing) {
  return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

// A wave format in words, all six fields of it: two formats that differ
// in any one read apart.
std::string FormatWords(const SoundFacts& format) {
  const std::string tag = format.FormatTag == 1   ? "PCM"
                          : format.FormatTag == 3 ? "IEEE float"
                                                  : "format tag " + std::to_string(format.FormatTag);
  return tag + ", " + Counted(format.Channels, "channel") + ", " + std::to_string(format.SampleRate) + " Hz, " +
         Counted(format.ByteRate, "byte") + " a second, blocks of " + Counted(format.BlockAlign, "byte") + ", " +
         Counted(format.BitsPerSample, "bit") + " a sample";
}

bool SameFormat(const SoundFacts& one, const SoundFacts& other) {
  return one.FormatTag == other.FormatTag && one.Channels == other.Channels && one.SampleRate == other.SampleRate &&
         one.ByteRate == other.ByteRate && one.BlockAlign == other.BlockAlign && one.BitsPerSample == other.BitsPerSample;
}

std::string LabelOf(const Entry& sound) {
  if (sound.Path) return *sound.Path;
  return "#" + std::to_string(sound.Index);
}

// The sound of the WAVE file behind the template sound's header, whose
// DataLength alone changes: the file's format must be the template sound's.
void PutRepacked(BankBytes& bank, const std::string& path, const Entry& sound, const EntryToWrite& replacement, bool convert) {
  if (!sound.Sound) RefuseTemplate(path, LabelOf(sound) + " has no header to keep: the file ends inside it");
  std::optional<EntryToWrite> wave;
  try {
    wave = SoundOfWaveFile(replacement);
  } catch (const EUnreadableContainer& failure) {
    // Another format of sound file, which conversion decodes.
    if (!convert || failure.Code() != "not-a-wave") throw;
  }
  if (!wave || !SameFormat(*wave->Sound, *sound.Sound)) {
    if (!convert)
      throw EUnreadableContainer("usage", replacement.Path + ": its wave format (" + FormatWords(*wave->Sound) +
                                              ") is not that of " + LabelOf(sound) + " in " + path + " (" +
                                              FormatWords(*sound.Sound) + ")");
    wave = EntryToWrite{.Bytes = ConvertedSound(replacement.Path, *sound.Sound), .Sound = sound.Sound};
  }
  SourceBytes data(*wave);
  std::string header = TemplateBytes(path, sound.Offset, SoundEntryHeader::Size);
  le::PutU32(header, SoundEntryHeader::DataLengthAt, StoredDataLength(data.Size(), replacement.Path));
  bank.Put(header, &replacement);
  data.CopyTo([&](std::span<const char> bytes) { bank.Put(bytes, &replacement); });
}

// The sounds the bank holds: those copied, repacked and added, and while
// the sound the walk ended at is copied as it is, the sounds its declared
// size hides, which the template counts.
std::uint64_t EntryCount(const RepackInput& input, std::uint32_t templateCount, bool endingSoundCopied) {
  std::uint64_t count = input.Added.size();
  count += static_cast<std::uint64_t>(
      std::ranges::count_if(input.Fates, [](const TemplateEntryFate& fate) { return fate.What != Fate::Drop; }));
  if (endingSoundCopied && templateCount > input.Entries.size()) count += templateCount - input.Entries.size();
  return count;
}

} // namespace

void WriteBankLike(ContainerOutput& output, const RepackInput& input, const WriteOptions& options) {
  const std::string& path = input.TemplatePath;
  const std::span<const Entry> sounds = input.Entries;
  const std::span<const TemplateEntryFate> fates = input.Fates;
  const std::uint64_t size = SourceBytes({.Source = EntryToWrite::From::File, .Path = path}).Size();
  std::string header = TemplateBytes(path, 0, BankHeader::Size);
  const BankHeader fields = BankHeader::Decode(std::span<const char, BankHeader::Size>(header.data(), BankHeader::Size));
  BankBytes bank(output);

  const bool unchanged =
      input.Added.empty() && std::ranges::all_of(fates, [](const TemplateEntryFate& fate) { return fate.What == Fate::Copy; });
  const std::uint64_t first = fields.FirstEntryOffset;
  if (first < BankHeader::Size || first > size) {
    // Sounds that share bytes with the header, or lie nowhere, cannot be
    // laid out anew; unchanged, they stay where they are.
    if (!unchanged)
      RefuseTemplate(path, "its first sound begins at " + std::to_string(first) +
                               (first < BankHeader::Size ? ", inside its header" : ", beyond its end"));
    CopySource({.Source = EntryToWrite::From::File, .Path = path}, [&](std::span<const char> bytes) { bank.Put(bytes); });
    return;
  }

  // The walk ends at a sound cut short or too long for a WAVE file, whose
  // declared size runs on past whatever follows it: sounds added behind it
  // would be read as its bytes, so while it is copied they go ahead of it.
  const bool addedAheadOfLast = !sounds.empty() && !sounds.back().Problems.empty() && fates.back().What == Fate::Copy;
  const std::uint64_t count = EntryCount(input, fields.EntryCount, addedAheadOfLast);
  le::PutU32(header, BankHeader::EntryCountAt, static_cast<std::uint32_t>(count));
  bank.Put(header);

  KeptBytes kept(path, bank);
  kept.Keep(BankHeader::Size, first);
  const auto putAdded = [&] {
    kept.Flush();
    for (std::size_t index = 0; index < input.Added.size(); ++index)
      PutSound(bank, input.Added[index], "added sound " + std::to_string(index));
  };
  std::uint64_t soundsEnd = first;
  for (std::size_t index = 0; index < sounds.size(); ++index) {
    const Entry& sound = sounds[index];
    const std::uint64_t from = std::min(sound.Offset, size);
    // A sound cut short ends with the file, whatever its header declares.
    soundsEnd = sound.SpanSize ? std::min(from + *sound.SpanSize, size) : size;
    if (addedAheadOfLast && index + 1 == sounds.size()) putAdded();
    switch (fates[index].What) {
    case Fate::Copy: kept.Keep(from, soundsEnd); break;
    case Fate::Drop: break;
    case Fate::Repack:
      kept.Flush();
      PutRepacked(bank, path, sound, fates[index].Replacement, options.ConvertSounds);
      break;
    }
  }
  if (!addedAheadOfLast) putAdded();
  // Whatever follows the last sound.
  kept.Keep(soundsEnd, size);
  kept.Flush();
}

} // namespace dft
