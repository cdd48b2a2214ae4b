#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>

#include "dft/Container.h"
#include "dft/Repack.h"
#include "support/FileTree.h"
#include "support/RepackPlans.h"
#include "support/TempFolder.h"
#include "writers/SoundBankWriter.h"

// Sound banks repacked like a template through the public API: what nobody
// changed comes back byte for byte, bytes no reader looks at included; an
// edited sound keeps its template header and takes the new data; added
// sounds go at the end, yet ahead of a last sound cut short; a WAVE file of
// another format, or a template whose layout cannot be kept, is refused
// with nothing written.

namespace {

using namespace testing_support;

const SoundFormat Mono8{};
const SoundFormat Stereo16{.Channels = 2, .SampleRate = 44100, .ByteRate = 176400, .BlockAlign = 4, .BitsPerSample = 16};
const SoundFormat Float32{
    .FormatTag = 3, .Channels = 1, .SampleRate = 22050, .ByteRate = 88200, .BlockAlign = 4, .BitsPerSample = 32};

// A sound whose header's unread bytes tell it apart from every other.
SoundEntry Sound(const std::string& data, const SoundFormat& format, char unread) {
  return {.Data = data, .Format = format, .Unread = std::string(20, unread)};
}

// A sound as a repack adds it: a fresh header, zero where no reader looks.
SoundEntry Fresh(const std::string& data, const SoundFormat& format) { return Sound(data, format, '\0'); }

const SoundEntry Bell = Sound(std::string(30, 'b'), Mono8, '1');
const SoundEntry Choir = Sound(std::string(400, 'c').replace(0, 10, "0123456789"), Stereo16, '2');
const SoundEntry Drum = Sound(std::string(64, 'd'), Float32, '3');
const SoundEntry Whistle = Fresh(std::string(50, 'w'), Stereo16);
const SoundEntry Horn = Fresh(std::string(25, 'h'), Float32);

// Bell, Choir and Drum, behind a gap, with a trailer.
const SoundBankContents ThreeSounds{.Entries = {Bell, Choir, Drum}, .EntriesAt = 300, .Trailer = "trailing junk\x01\x02"};

// The bank with the three sounds changed; the gap and the trailer as they were.
SoundBankContents ThreeSoundsAs(std::vector<SoundEntry> entries) {
  SoundBankContents contents = ThreeSounds;
  contents.Entries = std::move(entries);
  return contents;
}

// A last sound cut short: its header declares 500 bytes, the file holds 50,
// and the bank counts two more sounds that its declared size hides.
const SoundEntry CutDrum{.Data = std::string(50, 'd'), .Format = Float32, .DataLength = 476, .Unread = std::string(20, '3')};
SoundBankContents EndingCutShort(std::vector<SoundEntry> entries, std::uint32_t count) {
  return {.Entries = std::move(entries), .EntriesAt = 290, .EntryCount = count};
}

// A last header cut short: the file ends 13 bytes into it.
const SoundBankContents HeaderCutShort{.Entries = {Bell, Choir}, .EntryCount = 3, .Trailer = "half a header"};

// The bank of the contents, with junk in every byte of its header that no
// reader looks at and between the header and the first sound.
std::string JunkyBank(const SoundBankContents& contents) {
  std::string bank = MakeSoundBank(contents);
  for (std::size_t at = 0; at < contents.EntriesAt; ++at) {
    const bool field = (at >= 4 && at < 8) || (at >= 16 && at < 20);
    if (!field) bank[at] = static_cast<char>(at * 37 + 11);
  }
  return bank;
}

// A template bank beside the tree extraction makes of it; then the tree
// edited, planned and written beside them.
class RepackFolder {
public:
  explicit RepackFolder(const std::string& bank) {
    WriteFileBytes(TemplatePath(), bank);
    std::filesystem::create_directory(folder_ / "tree");
    dft::Container::Open(TemplatePath().string(), dft::ContainerFormat::Bank).Extract({.Destination = Tree().string()});
  }

  std::filesystem::path TemplatePath() const { return folder_ / "voices.snd"; }
  std::filesystem::path Tree() const { return folder_ / "tree"; }
  std::filesystem::path Output() const { return folder_ / "repacked"; }
  const std::filesystem::path& Folder() const { return folder_.Path(); }

  // Each file of edits written into the tree, or removed for none.
  void Edit(const std::map<std::string, std::optional<std::string>>& edits) const {
    for (const auto& [path, bytes] : edits)
      if (bytes) {
        WriteFileBytes(Tree() / path, *bytes);
      } else {
        EXPECT_TRUE(std::filesystem::remove(Tree() / path)) << path << " was not there to remove";
      }
  }

  // The plan's steps; its bank at Output.
  std::string Repack(bool keepMissing = false) const {
    dft::Container like = dft::Container::Open(TemplatePath().string(), dft::ContainerFormat::Bank);
    const std::vector<dft::RepackItem> plan = dft::PlanRepack(like, FilesBelow(Tree()), keepMissing);
    dft::WriteRepack(like, plan, Output().string());
    return StepsOf(plan);
  }

private:
  TempFolder folder_;
};

// A tree changed one way, the steps its plan takes, and the bank that comes of it.
struct ChangeCase {
  std::string What;
  SoundBankContents Template;
  std::map<std::string, std::optional<std::string>> Edits;
  bool KeepMissing = false;
  std::string Steps;
  SoundBankContents Expected;
};

void CheckChanges(const std::vector<ChangeCase>& cases) {
  for (const ChangeCase& change : cases) {
    SCOPED_TRACE(change.What);
    const RepackFolder folder(JunkyBank(change.Template));
    folder.Edit(change.Edits);
    EXPECT_EQ(folder.Repack(change.KeepMissing), change.Steps);
    EXPECT_EQ(ReadFileBytes(folder.Output()), JunkyBank(change.Expected));
  }
}

} // namespace

// A tree as extraction left it repacks to the template's very bytes: junk in
// the header, between it and the first sound, after the last sound; odd
// layouts and damaged sounds included, each copied as it is.
TEST(RepackBank, UntouchedTreesGiveTheTemplateBack) {
  const struct {
    std::string What;
    SoundBankContents Contents;
  } templates[] = {
      {"a gap and a trailer", ThreeSounds},
      {"the plain layout", {.Entries = {Bell, Choir}}},
      {"one sound of 24 bytes", {.Entries = {Sound(std::string(24, 's'), Mono8, 'x')}, .Trailer = "t"}},
      {"no sounds", {.EntriesAt = 290, .Trailer = "all trailer"}},
      {"a last sound cut short", EndingCutShort({Bell, Choir, CutDrum}, 5)},
      {"a last sound too long for a WAVE file",
       {.Entries = {Bell, {.Data = std::string(40, 'l'), .DataLength = 0xFFFFFFF0}}, .EntriesAt = 300}},
      {"a last header cut short", HeaderCutShort},
      {"sounds inside the header", {.Entries = {Bell, Choir}, .EntriesAt = 100, .Trailer = "t"}},
      {"a first sound beyond the end", {.EntriesAt = 290, .FirstEntryOffset = 5000, .EntryCount = 1}},
  };
  for (const auto& bank : templates) {
    SCOPED_TRACE(bank.What);
    const std::string bytes = JunkyBank(bank.Contents);
    const RepackFolder folder(bytes);
    const std::string steps = folder.Repack();
    for (const std::string change : {"pack", "add", "drop"})
      EXPECT_EQ(steps.find(change), std::string::npos) << steps;
    EXPECT_EQ(ReadFileBytes(folder.Output()), bytes);
  }
}

// An edited sound of its template sound's format takes the template's
// header, DataLength aside, and the new data, whatever chunks its WAVE file
// holds and in whatever order; every other byte stays.
TEST(RepackBank, EditedSoundsKeepTheirTemplateHeaders) {
  const SoundEntry newChoir = Sound(std::string(1001, 'n'), Stereo16, '2');
  const std::string fmt = SoundFormatBytes(Stereo16);
  const std::string data = RiffChunk("data", newChoir.Data);
  const struct {
    std::string What;
    std::string Wave;
  } waves[] = {
      {"the canonical layout", WaveFile(newChoir)},
      {"a fmt chunk of 18 bytes", WaveOfChunks({RiffChunk("fmt ", fmt + std::string(2, '\0')), data})},
      {"a fmt chunk of 40 bytes", WaveOfChunks({RiffChunk("fmt ", fmt + std::string(24, 'e')), data})},
      {"other chunks around them", WaveOfChunks({RiffChunk("LIST", "INFOodd"), RiffChunk("fmt ", fmt), RiffChunk("fact", "1234"),
                                                 data, RiffChunk("junk", "x")})},
      {"the data ahead of the fmt chunk", WaveOfChunks({data, RiffChunk("fmt ", fmt)})},
  };
  std::vector<ChangeCase> cases;
  for (const auto& wave : waves)
    cases.push_back({.What = wave.What,
                     .Template = ThreeSounds,
                     .Edits = {{"voices.snd1.wav", wave.Wave}},
                     .Steps = "copy pack copy",
                     .Expected = ThreeSoundsAs({Bell, newChoir, Drum})});
  cases.push_back({.What = "every sound, the shortest one of 24 bytes",
                   .Template = ThreeSounds,
                   .Edits = {{"voices.snd0.wav", WaveFile(Sound(std::string(24, 'B'), Mono8, '1'))},
                             {"voices.snd1.wav", WaveFile(newChoir)},
                             {"voices.snd2.wav", WaveFile(Sound(std::string(24, 'D'), Float32, '3'))}},
                   .Steps = "pack pack pack",
                   .Expected = ThreeSoundsAs(
                       {Sound(std::string(24, 'B'), Mono8, '1'), newChoir, Sound(std::string(24, 'D'), Float32, '3')})});
  CheckChanges(cases);
}

// Files the template has no sound for are added at the end, in the order
// given, with fresh headers; missing files drop their sounds, or keep them
// with keepMissing.
TEST(RepackBank, AddedAndMissingSounds) {
  CheckChanges({
      {.What = "one added",
       .Template = ThreeSounds,
       .Edits = {{"whistle.wav", WaveFile(Whistle)}},
       .Steps = "copy copy copy add",
       .Expected = ThreeSoundsAs({Bell, Choir, Drum, Whistle})},
      {.What = "two added, in the order given, one with chunks out of order",
       .Template = ThreeSounds,
       .Edits = {{"a-horn.wav", WaveOfChunks({RiffChunk("data", Horn.Data), RiffChunk("fmt ", SoundFormatBytes(Float32))})},
                 {"b-whistle.wav", WaveFile(Whistle)}},
       .Steps = "copy copy copy add add",
       .Expected = ThreeSoundsAs({Bell, Choir, Drum, Horn, Whistle})},
      {.What = "the middle one missing",
       .Template = ThreeSounds,
       .Edits = {{"voices.snd1.wav", std::nullopt}},
       .Steps = "copy drop copy",
       .Expected = ThreeSoundsAs({Bell, Drum})},
      {.What = "every one missing, one added",
       .Template = ThreeSounds,
       .Edits = {{"voices.snd0.wav", std::nullopt},
                 {"voices.snd1.wav", std::nullopt},
                 {"voices.snd2.wav", std::nullopt},
                 {"whistle.wav", WaveFile(Whistle)}},
       .Steps = "drop drop drop add",
       .Expected = ThreeSoundsAs({Whistle})},
      {.What = "missing ones kept, the last one edited",
       .Template = ThreeSounds,
       .Edits = {{"voices.snd0.wav", std::nullopt},
                 {"voices.snd1.wav", std::nullopt},
                 {"voices.snd2.wav", WaveFile(Sound(std::string(80, 'D'), Float32, '3'))}},
       .KeepMissing = true,
       .Steps = "keep keep pack",
       .Expected = ThreeSoundsAs({Bell, Choir, Sound(std::string(80, 'D'), Float32, '3')})},
      {.What = "added to a bank of no sounds, ahead of its trailer",
       .Template = {.EntriesAt = 290, .Trailer = "all trailer"},
       .Edits = {{"whistle.wav", WaveFile(Whistle)}},
       .Steps = "add",
       .Expected = {.Entries = {Whistle}, .EntriesAt = 290, .Trailer = "all trailer"}},
  });
}

// A last sound cut short keeps its place at the end, and the sounds its
// declared size hides stay counted, while it is copied: added sounds go
// ahead of it. Edited, it is whole, and the bank counts its sounds alone.
TEST(RepackBank, ALastSoundCutShortStaysLast) {
  const SoundEntry wholeDrum = Sound(std::string(70, 'D'), Float32, '3');
  const SoundBankContents cutShort = EndingCutShort({Bell, Choir, CutDrum}, 5);
  CheckChanges({
      {.What = "one added",
       .Template = cutShort,
       .Edits = {{"whistle.wav", WaveFile(Whistle)}},
       .Steps = "copy copy keep add",
       .Expected = EndingCutShort({Bell, Choir, Whistle, CutDrum}, 6)},
      {.What = "one dropped",
       .Template = cutShort,
       .Edits = {{"voices.snd0.wav", std::nullopt}},
       .Steps = "drop copy keep",
       .Expected = EndingCutShort({Choir, CutDrum}, 4)},
      {.What = "one dropped, two added",
       .Template = cutShort,
       .Edits = {{"voices.snd1.wav", std::nullopt}, {"a-horn.wav", WaveFile(Horn)}, {"b-whistle.wav", WaveFile(Whistle)}},
       .Steps = "copy drop keep add add",
       .Expected = EndingCutShort({Bell, Horn, Whistle, CutDrum}, 6)},
      {.What = "itself edited, one added",
       .Template = cutShort,
       .Edits = {{"voices.snd2.wav", WaveFile(wholeDrum)}, {"whistle.wav", WaveFile(Whistle)}},
       .Steps = "copy copy pack add",
       .Expected = EndingCutShort({Bell, Choir, wholeDrum, Whistle}, 4)},
      {.What = "a header cut short, one added",
       .Template = HeaderCutShort,
       .Edits = {{"whistle.wav", WaveFile(Whistle)}},
       .Steps = "copy copy keep add",
       .Expected = {.Entries = {Bell, Choir, Whistle}, .EntryCount = 4, .Trailer = "half a header"}},
  });
}

// A repack that cannot be written raises the kind a caller can tell apart,
// naming what is wrong, and leaves nothing beside the template and its tree.
TEST(RepackBank, RefusedRepacksWriteNothing) {
  const std::string choirFile = "voices.snd1.wav";
  const auto otherChoir = [](SoundFormat format) { return WaveFile(Sound(std::string(100, 'o'), format, '2')); };
  const auto with = [](auto change) {
    SoundFormat format = Stereo16;
    change(format);
    return format;
  };
  const struct {
    std::string What;
    SoundBankContents Template;
    std::map<std::string, std::optional<std::string>> Edits;
    std::string Code;
    std::vector<std::string> Words; // each one in the message
  } cases[] = {
      {"another format tag",
       ThreeSounds,
       {{choirFile, otherChoir(with([](SoundFormat& f) { f.FormatTag = 3; }))}},
       "usage",
       {"(IEEE float, 2 channels", "(PCM, 2 channels"}},
      {"other channels",
       ThreeSounds,
       {{choirFile, otherChoir(with([](SoundFormat& f) { f.Channels = 1; }))}},
       "usage",
       {"1 channel,", "2 channels,"}},
      {"another sample rate",
       ThreeSounds,
       {{choirFile, otherChoir(with([](SoundFormat& f) { f.SampleRate = 48000; }))}},
       "usage",
       {"48000 Hz", "44100 Hz"}},
      {"another byte rate",
       ThreeSounds,
       {{choirFile, otherChoir(with([](SoundFormat& f) { f.ByteRate = 1; }))}},
       "usage",
       {"1 byte a second", "176400 bytes a second"}},
      {"another block size",
       ThreeSounds,
       {{choirFile, otherChoir(with([](SoundFormat& f) { f.BlockAlign = 2; }))}},
       "usage",
       {"blocks of 2 bytes", "blocks of 4 bytes"}},
      {"other bits",
       ThreeSounds,
       {{choirFile, otherChoir(with([](SoundFormat& f) { f.BitsPerSample = 24; }))}},
       "usage",
       {"24 bits a sample", "16 bits a sample"}},
      {"a sound of 23 bytes",
       ThreeSounds,
       {{choirFile, WaveFile(Sound(std::string(23, 's'), Stereo16, '2'))}},
       "usage",
       {"not 23"}},
      {"a file that is no WAVE file",
       ThreeSounds,
       {{choirFile, "RIFF, but no WAVE"}},
       "not-a-wave",
       {choirFile, "not a WAVE file"}},
      {"an added file that is no WAVE file", ThreeSounds, {{"new.wav", "plain text"}}, "not-a-wave", {"new.wav"}},
      {"an edit to a sound whose header is cut short",
       HeaderCutShort,
       {{"voices.snd2.wav", WaveFile(Whistle)}},
       "usage",
       {"voices.snd: ", "voices.snd2.wav has no header to keep"}},
      {"an edit to sounds inside the header",
       {.Entries = {Bell, Choir}, .EntriesAt = 100},
       {{"voices.snd0.wav", WaveFile(Sound(std::string(40, 'B'), Mono8, '1'))}},
       "usage",
       {"voices.snd: ", "inside its header"}},
      {"an addition to sounds inside the header",
       {.Entries = {Bell, Choir}, .EntriesAt = 100},
       {{"whistle.wav", WaveFile(Whistle)}},
       "usage",
       {"voices.snd: ", "inside its header"}},
      {"an addition to a first sound beyond the end",
       {.EntriesAt = 290, .FirstEntryOffset = 5000, .EntryCount = 1},
       {{"whistle.wav", WaveFile(Whistle)}},
       "usage",
       {"voices.snd: ", "beyond its end"}},
  };
  for (const auto& refused : cases) {
    SCOPED_TRACE(refused.What);
    const RepackFolder folder(JunkyBank(refused.Template));
    folder.Edit(refused.Edits);
    const Tree before = TreeContents(folder.Folder());
    try {
      folder.Repack();
      ADD_FAILURE() << "written";
    } catch (const dft::Error& error) {
      EXPECT_EQ(error.Code(), refused.Code) << error.what();
      if (refused.Code == "usage") {
        EXPECT_NE(dynamic_cast<const dft::UsageError*>(&error), nullptr) << error.what();
      } else {
        EXPECT_NE(dynamic_cast<const dft::CannotOpen*>(&error), nullptr) << error.what();
      }
      for (const std::string& words : refused.Words)
        EXPECT_NE(std::string(error.what()).find(words), std::string::npos) << error.what() << "\nwithout: " << words;
    }
    EXPECT_EQ(TreeContents(folder.Folder()), before);
  }
}

// The words of a refused format in full: the file, its format, the template
// sound and its format.
TEST(RepackBank, AFormatRefusalNamesBothFormats) {
  const RepackFolder folder(JunkyBank(ThreeSounds));
  const std::string file = (folder.Tree() / "voices.snd1.wav").string();
  folder.Edit({{"voices.snd1.wav", WaveFile(Sound(std::string(100, 'o'), Mono8, '2'))}});
  try {
    folder.Repack();
    ADD_FAILURE() << "written";
  } catch (const dft::UsageError& error) {
    EXPECT_EQ(std::string(error.what()),
              file +
                  ": its wave format (PCM, 1 channel, 8000 Hz, 8000 bytes a second, blocks of 1 byte, 8 bits a sample) is not "
                  "that of voices.snd1.wav in " +
                  folder.TemplatePath().string() +
                  " (PCM, 2 channels, 44100 Hz, 176400 bytes a second, blocks of 4 bytes, 16 bits a sample)");
  }
  EXPECT_FALSE(std::filesystem::exists(folder.Output()));
}
