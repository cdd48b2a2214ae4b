#include <gtest/gtest.h>
#include <zlib.h>

#include "support/ConsoleText.h"
#include "support/DftListing.h"
#include "support/JsonLines.h"
#include "support/RunOnFiles.h"
#include "writers/ArchWriter.h"
#include "writers/BundleWriter.h"
#include "writers/SoundBankWriter.h"

// dft list: one line per entry in the container's own order, as text and as
// JSON Lines read back with a JSON parser.

namespace {

using namespace testing_support;
using nlohmann::json;

// Two folders of four records. The pool holds "text", "a\b", then the file
// names: 45 bytes, so the entry data begins at 48 + 45 + 4 * 32 + 2 * 16 =
// 253: plain.txt (6 bytes), story.txt (a run of 36 bytes: an 11-byte stream
// padded to 12 and a raw chunk of 7 padded to 8, each behind its 8-byte
// header), old.bin (3), c\d.txt (0).
const std::string Archive = MakeArch(
    {.Folders = {{.Name = "text",
                  .Files = {StoredFile("plain.txt", "stored"),
                            ChunkedFile("story.txt", {CompressedChunk(std::string(64, 'a'), 1, Z_RLE), RawChunk("rawdata")}),
                            {.Name = "old.bin", .PackMethod = 8, .Data = "xyz"}}},
                 {.Name = "a\\b", .Files = {StoredFile("c\\d.txt", "")}}}});

// A header of 24 bytes, a name table of 16 + 8 + 8 bytes and one skipped
// value: the entries begin at 60, each an 8-byte header and its data.
const std::string Bundle =
    MakeBundle({.Entries = {{"ui\\layout.cfg", "w=640"}, {"readme", "hello!"}, {"empty", ""}}, .SkipCount = 1});

const SoundFormat Stereo16{.Channels = 2, .SampleRate = 44100, .ByteRate = 176400, .BlockAlign = 4, .BitsPerSample = 16};
// Sounds of one second, a tenth of a second, and a byte rate of 0: the first
// at 284, each a 40-byte header and its bytes.
const std::string Bank = MakeSoundBank(
    {.Entries = {{std::string(8000, 'm')}, {std::string(17640, 's'), Stereo16}, {std::string(100, 'z'), {.ByteRate = 0}}}});

const Tree Containers{{"game.arch01", Archive}, {"ui.bndl", Bundle}, {"in/voices.dat", Bank}};

struct Listing {
  std::string Container;
  std::vector<std::string> Lines;
};

// The packed size is the data as stored: a chunked entry's chunks without
// their headers and padding (11 + 7), a bundle entry's or a sound's bytes
// without its header. The totals line adds the sizes known and tells the
// entries whose size is not.
const Listing Listings[] = {
    {"game.arch01",
     Listed({"stored                6            6  text/plain.txt", //
             "chunked              71           18  text/story.txt", //
             "skipped 8             -            -  text/old.bin",   //
             "stored                0            0  a/b/c/d.txt"},
            ListingTotal("77", "24", "4 entries (1 of unknown size), packed to 31 %"))},
    {"ui.bndl",
     Listed({"entry                 5            5  ui/layout.cfg", //
             "entry                 6            6  readme",        //
             "entry                 0            0  empty"},
            ListingTotal("11", "11", "3 entries, packed to 100 %"))},
    {"in/voices.dat", Listed({"sound              8044         8000   1 ch   8000 Hz  8 bit     1.000 s  voices.dat0.wav",
                              "sound             17684        17640   2 ch  44100 Hz 16 bit     0.100 s  voices.dat1.wav",
                              "sound               144          100   1 ch   8000 Hz  8 bit         - s  voices.dat2.wav"},
                             ListingTotal("25872", "25740", "3 entries, packed to 99 %"))},
};

TEST(DftList, ListsEachFormatInTheContainersOrder) {
  for (const auto& [container, lines] : Listings) {
    const auto result = RunOnFiles("dft", Containers, {"list", container});
    EXPECT_EQ(result.StandardOutput, Lines(lines)) << container;
    EXPECT_EQ(result.StandardError, "") << container;
    EXPECT_EQ(result.ExitCode, 0) << container;
  }
}

// After the containers' listings, a grand total.
TEST(DftList, SeveralContainersAreEachHeadedByTheirName) {
  std::vector<std::string> expected;
  for (const auto& [container, lines] : Listings) {
    if (!expected.empty()) expected.push_back("");
    expected.push_back(container + ":");
    expected.insert(expected.end(), lines.begin(), lines.end());
  }
  expected.push_back("");
  expected.push_back(ListingTotal("25960", "25775", "10 entries in 3 containers (1 of unknown size), packed to 99 %"));
  const auto result = RunOnFiles("dft", Containers, {"list", "game.arch01", "ui.bndl", "in/voices.dat"});
  EXPECT_EQ(result.StandardOutput, Lines(expected));
  EXPECT_EQ(result.StandardError, "");
  EXPECT_EQ(result.ExitCode, 0);
}

// The packed size is the entry's data as stored (a chunked entry's chunks
// without their headers and padding, a bundle entry or a sound without its
// header); the span is all it takes of the container. Each container's
// record follows its entries, with the totals of the sizes known.
TEST(DftList, JsonLinesCarryTheSameFacts) {
  const auto entry = [](const std::string& container, int index, const std::string& kind, json size, json packed, json span,
                        int offset, const std::string& path) {
    return json{{"type", "entry"}, {"container", container}, {"index", index},    {"kind", kind},
                {"size", size},    {"packed_size", packed},  {"span_size", span}, {"offset", offset},
                {"path", path},    {"refused", false},       {"refusal", nullptr}};
  };
  const auto sound = [&](int index, int size, int offset, json format) {
    json object =
        entry("in/voices.dat", index, "sound", size, size - 44, size - 4, offset, "voices.dat" + std::to_string(index) + ".wav");
    object.update(format);
    return object;
  };
  const auto container = [](const std::string& name, std::size_t fileSize, const std::string& format, int entries, int size,
                            int packed, int unknown) {
    return json{{"type", "container"}, {"container", name},     {"schema", 1},
                {"format", format},    {"file_size", fileSize}, {"entries", entries},
                {"size", size},        {"packed_size", packed}, {"unknown_sizes", unknown}};
  };
  json skipped = entry("game.arch01", 2, "skipped", nullptr, nullptr, nullptr, 295, "text/old.bin");
  skipped["method"] = 8;
  const std::vector<json> expected = {
      entry("game.arch01", 0, "stored", 6, 6, 6, 253, "text/plain.txt"),
      entry("game.arch01", 1, "chunked", 71, 11 + 7, 36, 259, "text/story.txt"),
      skipped,
      entry("game.arch01", 3, "stored", 0, 0, 0, 298, "a/b/c/d.txt"),
      container("game.arch01", Archive.size(), "arch01", 4, 77, 24, 1),
      entry("ui.bndl", 0, "entry", 5, 5, 13, 60, "ui/layout.cfg"),
      entry("ui.bndl", 1, "entry", 6, 6, 14, 73, "readme"),
      entry("ui.bndl", 2, "entry", 0, 0, 8, 87, "empty"),
      container("ui.bndl", Bundle.size(), "bndl", 3, 11, 11, 0),
      sound(0, 8044, 284,
            {{"format_tag", 1},
             {"channels", 1},
             {"sample_rate", 8000},
             {"byte_rate", 8000},
             {"block_align", 1},
             {"bits_per_sample", 8},
             {"duration", 1.0}}),
      sound(1, 17684, 8324,
            {{"format_tag", 1},
             {"channels", 2},
             {"sample_rate", 44100},
             {"byte_rate", 176400},
             {"block_align", 4},
             {"bits_per_sample", 16},
             {"duration", 0.1}}),
      sound(2, 144, 26004,
            {{"format_tag", 1},
             {"channels", 1},
             {"sample_rate", 8000},
             {"byte_rate", 0},
             {"block_align", 1},
             {"bits_per_sample", 8},
             {"duration", nullptr}}),
      container("in/voices.dat", Bank.size(), "bank", 3, 8044 + 17684 + 144, 8000 + 17640 + 100, 0),
  };
  const auto result = RunOnFiles("dft", Containers, {"list", "--json", "game.arch01", "ui.bndl", "in/voices.dat"});
  EXPECT_EQ(ParseJsonLines(result.StandardOutput), expected);
  EXPECT_EQ(result.StandardError, "");
  EXPECT_EQ(result.ExitCode, 0);
}

// Names are bytes. A name that is not UTF-8 is listed with each stray byte as
// U+FFFD and its exact bytes in hexadecimal, which name the entry to cat.
TEST(DftList, NamesThatAreNotUtf8KeepTheirBytes) {
  struct Name {
    std::string Stored, Path;
    std::optional<std::string> PathBytes;
  };
  const Name names[] = {
      {"caf\xC3\xA9.txt", "caf\xC3\xA9.txt", std::nullopt},
      {"caf\xE9.txt", "caf\xEF\xBF\xBD.txt", "636166e92e747874"},
      {"\xFF\xFE\\x", "\xEF\xBF\xBD\xEF\xBF\xBD/x", "fffe2f78"},
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD", "c0af"},                   // an overlong "/"
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", "eda080"}, // a surrogate
  };
  std::vector<BundleEntry> entries;
  for (const auto& name : names)
    entries.push_back({name.Stored, "data of " + name.Stored});
  const Tree files{{"names.bndl", MakeBundle({.Entries = entries})}};
  auto objects = ParseJsonLines(RunOnFiles("dft", files, {"list", "--json", "names.bndl"}).StandardOutput);
  ASSERT_EQ(objects.size(), std::size(names) + 1);
  EXPECT_EQ(objects.back()["type"], "container");
  objects.pop_back();
  for (std::size_t i = 0; i < objects.size(); ++i) {
    EXPECT_EQ(objects[i]["path"], names[i].Path) << i;
    EXPECT_EQ(objects[i].contains("path_bytes"), names[i].PathBytes.has_value()) << i;
    if (!names[i].PathBytes) continue;
    EXPECT_EQ(objects[i]["path_bytes"], *names[i].PathBytes) << i;
    std::string bytes;
    const std::string hex = objects[i]["path_bytes"];
    for (std::size_t at = 0; at < hex.size(); at += 2)
      bytes += static_cast<char>(std::stoi(hex.substr(at, 2), nullptr, 16));
    const auto printed = RunOnFiles("dft", files, {"cat", "names.bndl", bytes});
    EXPECT_EQ(printed.StandardOutput, "data of " + names[i].Stored) << i;
    EXPECT_EQ(printed.ExitCode, 0) << i;
  }
}

// What the walk itself meets is told on standard error while the listing
// goes on: names that extraction refuses, an entry cut short.
TEST(DftList, ProblemsOfTheLayoutGoToStandardError) {
  const std::string cut = MakeBundle({.Entries = {{"a", "1"}, {"x\\..\\..\\b", "22"}, {"c", "cut here"}, {"d", "4"}}});
  const auto result = RunOnFiles("dft", {{"cut.bndl", cut.substr(0, cut.find("cut here") + 3)}}, {"list", "cut.bndl"});
  EXPECT_EQ(result.StandardOutput,
            Lines(Listed({"entry                 1            1  a", //
                          "entry                 2            2  x/../../b", "entry                 8            8  c"},
                         ListingTotal("11", "11", "3 entries, packed to 100 %"))));
  EXPECT_EQ(result.StandardError, Lines({"dft: cut.bndl: x/../../b: refused: the name has a \"..\" part",
                                         "dft: cut.bndl: c: cut short by the end of the file; entries not reached after it: 1"}));
  EXPECT_EQ(result.ExitCode, 1);
}

#ifndef _WIN32
// Lines for standard output are written many at a time; a message still
// comes right after its entry's line where both streams go to one file, and
// the next container's lines after the first one's.
TEST(DftList, MessagesKeepTheirPlaceWhereBothStreamsMeet) {
  std::vector<BundleEntry> entries;
  for (int i = 0; i < 3000; ++i) // far more than one write's worth of lines
    entries.push_back({"folder\\entry" + std::to_string(i), "1"});
  entries[2000].Name = "..\\up";
  const TempFolder folder;
  MakeTree(folder.Path(), {{"many.bndl", MakeBundle({.Entries = entries})}, {"one.bndl", OneEntryBundle("z", "1")}});
  const auto result = RunCommand({"sh", "-c", "exec \"$0\" list many.bndl one.bndl 2>&1", ToolPath("dft")}, folder.Path());
  const auto lines = SplitLines(result.StandardOutput);
  const auto message = std::find(lines.begin(), lines.end(), "dft: many.bndl: ../up: refused: the name has a \"..\" part");
  ASSERT_NE(message, lines.end()) << result.StandardOutput;
  EXPECT_EQ(message[-1], "entry                 1            1  ../up");
  EXPECT_EQ(message[1], "entry                 1            1  folder/entry2001");
  EXPECT_EQ(lines.end()[-6], "one.bndl:");
  EXPECT_EQ(lines.size(), 1 + 1 + 3000 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1);
  EXPECT_EQ(result.ExitCode, 1);
}
#endif

// -l adds the packing method, the chunks, the whole stretch of the container
// and the offset; -h gives sizes as ls -h does, rounded up.
TEST(DftList, LongAndHumanReadableListings) {
  const Tree files{{"game.arch01", Archive},
                   {"sizes.bndl", MakeBundle({.Entries = {{"k", std::string(1536, 'b')}, {"m", std::string(10241, 'c')}}})}};
  const struct {
    std::vector<std::string> Arguments;
    std::vector<std::string> Lines;
  } runs[] = {
      {{"list", "-l", "game.arch01"},
       {"kind               size       packed method chunks         span     offset  path",
        "stored                6            6      0      -            6        253  text/plain.txt",
        "chunked              71           18      9      2           36        259  text/story.txt",
        "skipped 8             -            -      8      -            -        295  text/old.bin",
        "stored                0            0      0      -            0        298  a/b/c/d.txt",
        "total                77           24                                        4 entries (1 of unknown size), packed "
        "to 31 %"}},
      {{"list", "--human-readable", "sizes.bndl"},
       Listed({"entry              1.5K         1.5K  k", "entry               11K          11K  m"},
              ListingTotal("12K", "12K", "2 entries, packed to 100 %"))},
      {{"list", "-h", "--long", "sizes.bndl"},
       {"kind               size       packed method chunks         span     offset  path",
        "entry              1.5K         1.5K      -      -         1.6K         32  k",
        "entry               11K          11K      -      -          11K       1576  m",
        "total               12K          12K                                        2 entries, packed to 100 %"}},
  };
  for (const auto& [arguments, lines] : runs) {
    const auto result = RunOnFiles("dft", files, arguments);
    EXPECT_EQ(result.StandardOutput, Lines(lines)) << arguments[1];
    EXPECT_EQ(result.StandardError, "") << arguments[1];
    EXPECT_EQ(result.ExitCode, 0) << arguments[1];
  }
}

} // namespace
