#include <filesystem>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <span>

#include "support/ConsoleText.h"
#include "support/FileTree.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"
#include "writers/SoundBankWriter.h"

namespace {

using namespace testing_support;

const std::string MiskanBanner = Banner("Miskan v 0.1");

const SoundFormat Mono8{};
const SoundFormat Stereo16{.Channels = 2, .SampleRate = 44100, .ByteRate = 176400, .BlockAlign = 4, .BitsPerSample = 16};
const SoundFormat Mono24{.SampleRate = 48000, .ByteRate = 144000, .BlockAlign = 3, .BitsPerSample = 24};
const SoundFormat StereoFloat{
    .FormatTag = 3, .Channels = 2, .SampleRate = 22050, .ByteRate = 176400, .BlockAlign = 8, .BitsPerSample = 32};
const SoundFormat MuLaw{.FormatTag = 7, .SampleRate = 11025, .ByteRate = 11025};
// Copied as stored, though ByteRate is not SampleRate times BlockAlign.
const SoundFormat OddByteRate{.Channels = 2, .SampleRate = 32000, .ByteRate = 12345, .BlockAlign = 4, .BitsPerSample = 16};

// size bytes that differ from those of another seed, so that a sound written
// from a stale buffer shows.
std::string Sound(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<char>((i * 7 + seed * 31 + i / 251) & 0xFF);
  return bytes;
}

std::string WaveName(const std::string& bankPath, std::size_t index) { return bankPath + std::to_string(index) + ".wav"; }

std::string Finished(const std::string& bankPath) {
  return MiskanBanner + "Extracting: " + bankPath + "\nExtracting finished...\n";
}

int SndfileSubtype(const SoundFormat& format) {
  if (format.FormatTag == 3) return SF_FORMAT_FLOAT;
  if (format.FormatTag == 7) return SF_FORMAT_ULAW;
  switch (format.BitsPerSample) {
  case 8: return SF_FORMAT_PCM_U8;
  case 16: return SF_FORMAT_PCM_16;
  case 24: return SF_FORMAT_PCM_24;
  default: return SF_FORMAT_PCM_32;
  }
}

// Opens the file as an audio tool would and checks that it reads as the
// entry's format, with every whole frame of the sound.
void ExpectOpensAsTheSound(const std::filesystem::path& path, const SoundEntry& entry) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  ASSERT_NE(file, nullptr) << path << ": " << sf_strerror(nullptr);
  sf_close(file);
  const SoundFormat& format = entry.Format;
  EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_WAV) << path;
  EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, SndfileSubtype(format)) << path;
  EXPECT_EQ(info.channels, format.Channels) << path;
  EXPECT_EQ(info.samplerate, static_cast<int>(format.SampleRate)) << path;
  const std::size_t frameSize = std::size_t{format.Channels} * format.BitsPerSample / 8;
  EXPECT_EQ(info.frames, static_cast<sf_count_t>(entry.Data.size() / frameSize)) << path;
}

// Checks that the folder holds the bank, a file for each written sound and
// the others, and nothing else; and that every sound opens as such.
void ExpectSoundFiles(const std::filesystem::path& folder, const std::string& bankPath, const std::string& bank,
                      std::span<const SoundEntry> written, Tree others = {}) {
  others[bankPath] = bank;
  for (std::size_t i = 0; i < written.size(); ++i)
    others[WaveName(bankPath, i)] = WaveFile(written[i]);
  EXPECT_TRUE(TreeContents(folder) == others) << "the files differ from the bank and its sounds";
  for (std::size_t i = 0; i < written.size(); ++i)
    ExpectOpensAsTheSound(folder / WaveName(bankPath, i), written[i]);
}

class Miskan : public ::testing::Test {
protected:
  ProgramResult Run(const std::vector<std::string>& arguments) { return RunTool("miskan", arguments, folder.Path()); }
  void Put(const std::string& name, const std::string& bytes) { WriteFileBytes(folder / name, bytes); }
  Tree Contents() const { return TreeContents(folder.Path()); }

  // Runs miskan on the bank and checks that it wrote a file for each entry.
  void ExpectExtracted(const std::string& bankPath, const std::string& bank, const std::vector<SoundEntry>& entries,
                       Tree others = {}) {
    Put(bankPath, bank);
    const auto result = Run({bankPath});
    EXPECT_EQ(result.StandardOutput, Finished(bankPath));
    EXPECT_EQ(result.StandardError, "");
    EXPECT_EQ(result.ExitCode, 0);
    ExpectSoundFiles(folder.Path(), bankPath, bank, entries, others);
  }

  TempFolder folder;
};

TEST_F(Miskan, RefusalsPrintTheBannerAlone) {
  const std::string bank = MakeSoundBank({.Entries = {{Sound(30, 1)}}});
  Put("bank.dat", bank);
  std::filesystem::create_directory(folder / "folder");
  const Tree before = Contents();
  const std::vector<std::string> cases[] = {{}, {""}, {"missing.dat"}, {"folder"}, {"-batch", "bank.dat"}, {"-d", "bank.dat"}};
  for (const auto& arguments : cases) {
    const auto result = Run(arguments);
    EXPECT_EQ(result.StandardOutput, MiskanBanner) << (arguments.empty() ? "no arguments" : arguments[0]);
    EXPECT_EQ(result.StandardError, "");
    EXPECT_EQ(result.ExitCode, 0);
  }
  EXPECT_EQ(Contents(), before);
}

TEST_F(Miskan, AnyExistingFileIsABankAndFurtherArgumentsAreIgnored) {
  const std::vector<SoundEntry> entries = {{Sound(30, 1)}};
  const std::string bank = MakeSoundBank({.Entries = entries});
  for (const std::string bankPath : {"-batch", "-d", "bank", "in/voices.dat"}) {
    TempFolder fresh;
    WriteFileBytes(fresh / bankPath, bank);
    const auto result = RunTool("miskan", {bankPath, "-d", "-batch", "out"}, fresh.Path());
    EXPECT_EQ(result.StandardOutput, Finished(bankPath));
    EXPECT_EQ(result.ExitCode, 0);
    ExpectSoundFiles(fresh.Path(), bankPath, bank, entries, FoldersOf(bankPath));
  }
}

TEST_F(Miskan, WritesEachSoundBehindAHeaderInItsFormat) {
  const std::vector<SoundEntry> entries = {
      {Sound(1000, 1), Stereo16},   // whole frames
      {Sound(25, 2), Mono8},        // odd length, no byte added
      {Sound(27, 3), Stereo16},     // odd length that ends inside a frame
      {Sound(24, 4), Mono24},       // DataLength 0: the 24 bytes are the sound
      {Sound(800, 5), StereoFloat}, // not PCM
      {Sound(301, 6), MuLaw},       // not PCM, odd length
      {Sound(400, 7), OddByteRate}, // format values are not checked
  };
  const std::string bank = MakeSoundBank({.Entries = entries, .EntriesAt = 400, .Trailer = Sound(500, 8)});
  Put("voices.dat1.wav", "an older file of the same name");
  const Tree others = {{"voices.dat7.wav", "not a sound of this bank"}, {"voices.txt", "beside the bank"}};
  for (const auto& [name, bytes] : others)
    Put(name, bytes);
  ExpectExtracted("voices.dat", bank, entries, others);

  const std::string emptySound = std::string("RIFF\x3C\0\0\0WAVEfmt \x10\0\0\0", 20) + SoundFormatBytes(Mono24) +
                                 std::string("data\x18\0\0\0", 8) + Sound(24, 4);
  EXPECT_EQ(ReadFileBytes(folder / "voices.dat3.wav"), emptySound);
}

TEST_F(Miskan, EntryWalkStartsAtFirstEntryOffset) {
  const std::vector<SoundEntry> entries = {{Sound(300, 1), Stereo16}, {Sound(40, 2)}, {Sound(24, 3), MuLaw}};
  // At 0 the bank header is the first entry's header too, and its sound
  // covers the rest of the bank header.
  for (const std::uint32_t offset : {284u, 285u, 5000u, 0u}) {
    SCOPED_TRACE(offset);
    ExpectExtracted("b", MakeSoundBank({.Entries = entries, .EntriesAt = offset}), entries);
  }
}

TEST_F(Miskan, NamesCountInDecimalPastNine) {
  std::vector<SoundEntry> entries;
  for (unsigned i = 0; i < 12; ++i)
    entries.push_back({Sound(24 + i, i), i % 2 ? Mono8 : Stereo16});
  // Only the first eleven are counted; the twelfth is never read.
  const std::string bank = MakeSoundBank({.Entries = entries, .EntryCount = 11});
  entries.pop_back();
  ExpectExtracted("bank", bank, entries);
}

TEST_F(Miskan, EmptyBanksSucceedWithoutWriting) {
  const std::string cases[] = {
      MakeSoundBank({}), MakeSoundBank({.Entries = {{Sound(30, 1)}}, .EntryCount = 0}),
      MakeSoundBank({.FirstEntryOffset = 0x7FFFFFFF}), // beyond the end, but never read there
  };
  for (const auto& bank : cases)
    ExpectExtracted("e.dat", bank, {});
}

TEST_F(Miskan, OneBufferGrowsToTheLargestSoundAndServesAllOthers) {
  // (The POSIX build maps sounds this large rather than reading them into
  // the buffer: there the sizes try mapped runs of odd lengths.)
  const std::vector<SoundEntry> entries = {
      {Sound(2097152, 1)},           // fills the first buffer exactly
      {Sound(2097153, 2), Mono24},   // one byte more: the buffer grows
      {Sound(100, 3), Stereo16},     // smaller: reuses the grown buffer
      {Sound(3000001, 4), Stereo16}, // grows again, to an odd size
      {Sound(2097152, 5), MuLaw},
  };
  ExpectExtracted("big.dat", MakeSoundBank({.Entries = entries}), entries);
}

TEST_F(Miskan, SoundsTooLongForAWaveHeaderAreRefused) {
  // DataLength + 60 must fit in 32 bits: 0xFFFFFFC3 fits, and fails only as
  // a read beyond the end.
  const std::vector<SoundEntry> good = {{Sound(30, 1)}, {Sound(50, 2), Stereo16}};
  for (const std::uint32_t dataLength : {0xFFFFFFC4u, 0xFFFFFFFFu}) {
    for (const std::size_t before : {0u, 2u}) {
      std::vector<SoundEntry> entries(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(before));
      entries.push_back({Sound(64, 3), Mono8, dataLength});
      entries.push_back({Sound(30, 4)});
      TempFolder fresh;
      const std::string bank = MakeSoundBank({.Entries = entries});
      WriteFileBytes(fresh / "f.dat", bank);
      const auto result = RunTool("miskan", {"f.dat"}, fresh.Path());
      EXPECT_EQ(result.StandardOutput, MiskanBanner + "Extracting: f.dat\nExtracting failed!\n") << dataLength;
      EXPECT_EQ(result.StandardError, "");
      EXPECT_EQ(result.ExitCode, 0);
      SCOPED_TRACE(std::to_string(dataLength) + " after " + std::to_string(before));
      ExpectSoundFiles(fresh.Path(), "f.dat", bank, std::span(entries).first(before));
    }
  }
}

TEST_F(Miskan, FailuresEndWithTheReportAndKeepEarlierFiles) {
  const std::vector<SoundEntry> entries = {{Sound(30, 1)}, {Sound(50, 2), Stereo16}, {Sound(70, 3), Mono24}};
  const std::string bank = MakeSoundBank({.Entries = entries});
  const std::size_t thirdHeader = 284 + 40 + 30 + 40 + 50;
  struct Case {
    const char* What;
    std::string Bank;
    std::string Message;
    std::size_t Written;
    std::string FolderInTheWay = "";
  };
  const Case cases[] = {
      {"shorter than its header", bank.substr(0, 283), ReadBeyondEndMessage, 0},
      {"first entry beyond the end", MakeSoundBank({.FirstEntryOffset = 5000, .EntryCount = 1}), ReadBeyondEndMessage, 0},
      {"first entry at 2 GiB", MakeSoundBank({.FirstEntryOffset = 0x80000000}), "I/O error 131.", 0},
      {"cut inside the third sound", bank.substr(0, bank.size() - 1), ReadBeyondEndMessage, 2},
      {"cut inside the third header", bank.substr(0, thirdHeader + 39), ReadBeyondEndMessage, 2},
      {"largest sound a header holds", MakeSoundBank({.Entries = {{Sound(30, 1), Mono8, 0xFFFFFFC3}}}), ReadBeyondEndMessage, 0},
      {"output name taken by a folder", bank, AccessDeniedMessage, 1, "f.dat1.wav"},
  };
  for (const auto& c : cases) {
    TempFolder fresh;
    WriteFileBytes(fresh / "f.dat", c.Bank);
    if (!c.FolderInTheWay.empty()) std::filesystem::create_directory(fresh / c.FolderInTheWay);
    const auto result = RunTool("miskan", {"f.dat"}, fresh.Path());
    EXPECT_EQ(result.StandardOutput, MiskanBanner + "Extracting: f.dat\n") << c.What;
    EXPECT_TRUE(IsFailureReport(result.StandardError, "EInOutError", "miskan", c.Message))
        << c.What << ": " << result.StandardError;
    EXPECT_EQ(result.ExitCode, 1) << c.What;
    SCOPED_TRACE(c.What);
    ExpectSoundFiles(fresh.Path(), "f.dat", c.Bank, std::span(entries).first(c.Written),
                     c.FolderInTheWay.empty() ? Tree{} : Tree{{c.FolderInTheWay + "/", ""}});
  }
}

} // namespace
