#include <gtest/gtest.h>

#include "support/ConsoleText.h"
#include "support/JsonLines.h"
#include "support/RunOnFiles.h"
#include "writers/ArchWriter.h"
#include "writers/BundleWriter.h"
#include "writers/DamagedStreams.h"
#include "writers/SoundBankWriter.h"

// dft's JSON Lines as a whole: every record of list --json and test --json,
// over containers whole, damaged and unreadable, is as the schema says (each
// one is checked as it is read back), each container given has exactly one
// container or failure record, and a failure names what went wrong by a
// stable word.

namespace {

using namespace testing_support;
using nlohmann::json;

const std::string Digits = RepeatedDigits();

struct Given {
  std::string Container;
  std::string Bytes;
  std::string Failure; // the failure's word; empty for a container read through
};

std::vector<Given> Containers() {
  const FlushedStream flushed = ZlibStreamFlushedAfter(NoisyBytes(3000), Digits);
  const std::string bundle = MakeBundle({.Entries = {{"a", "1"}, {"b", "cut here"}, {"c", "3"}}});
  return {
      {"whole.arch01",
       MakeArch({.Folders = {{.Name = "d",
                              .Files = {StoredFile("s", "stored"),
                                        ChunkedFile("c", {CompressedChunk(Digits)}),
                                        {.Name = "old", .PackMethod = 8, .Data = "xyz"}}}}}),
       ""},
      {"damaged.arch01",
       MakeArch(OneFolder("d", {StoredFile("..", "1"),
                                ChunkedFile("c", {DeclaredChunk(flushed.Stream.substr(0, flushed.FlushEnd), 4000)}),
                                ChunkedFile("w", {DeclaredChunk(ZlibStream(Digits), 10)})})),
       ""},
      {"names.bndl",
       MakeBundle({.Entries = {{"caf\xE9", "1"}, {"b", "2"}, {"c", "3"}}, .NameTable = BundleNameTable({{"caf\xE9", "1"}})}), ""},
      {"cut.bndl", bundle.substr(0, bundle.find("cut here") + 3), ""},
      {"voices.dat", MakeSoundBank({.Entries = {{std::string(800, 'm')}, {std::string(10, 'z'), {.ByteRate = 0}}}}), ""},
      {"missing.bndl", "", "not-a-file"},
      {"notes.txt", "nothing to tell", "unknown-format"},
      {"not.bndl", std::string(40, 'x'), "not-this-format"},
      {"short.bndl", "BNDL1234", "cut-short"},
  };
}

TEST(DftJson, EveryRecordFitsTheSchemaAndEachContainerHasOne) {
  Tree files;
  std::vector<std::string> names;
  for (const auto& given : Containers()) {
    if (given.Container != "missing.bndl") files[given.Container] = given.Bytes;
    names.push_back(given.Container);
  }
  for (const std::string command : {"list", "test"}) {
    std::vector<std::string> arguments{command, "--json"};
    arguments.insert(arguments.end(), names.begin(), names.end());
    const auto result = RunOnFiles("dft", files, arguments);
    std::vector<json> records;
    ASSERT_NO_THROW(records = ParseJsonLines(result.StandardOutput)) << command;
    for (const auto& given : Containers()) {
      std::vector<json> closing; // its container or failure records
      for (const auto& record : records)
        if (record["container"] == given.Container && (record["type"] == "container" || record["type"] == "failure"))
          closing.push_back(record);
      ASSERT_EQ(closing.size(), 1u) << command << " " << given.Container;
      if (given.Failure.empty()) {
        EXPECT_EQ(closing[0]["type"], "container") << command << " " << given.Container;
        EXPECT_EQ(closing[0]["file_size"], given.Bytes.size()) << command << " " << given.Container;
      } else {
        EXPECT_EQ(closing[0]["problem"], given.Failure) << command << " " << given.Container;
      }
    }
    EXPECT_EQ(result.ExitCode, 2) << command;
  }
}

// An entry that has no name is listed all the same, by its index, with the
// reason extraction refuses it; so is an entry whose name extraction refuses.
// With --json the problems are records beside the entries, as test writes them.
TEST(DftJson, EntriesWithoutAUsableNameAreListedByTheirIndex) {
  const Tree files{
      {"n.bndl", MakeBundle({.Entries = {{"a", "1"}, {"b", "22"}, {"c", "3"}}, .NameTable = BundleNameTable({{"a", "1"}})})},
      {"p.bndl", MakeBundle({.Entries = {{"..\\b", "2"}}})}};
  const auto result = RunOnFiles("dft", files, {"list", "--json", "n.bndl", "p.bndl"});
  const auto records = ParseJsonLines(result.StandardOutput);
  ASSERT_EQ(records.size(), 7u) << result.StandardOutput;
  EXPECT_EQ(records[0]["path"], "a");
  EXPECT_EQ(records[0]["refused"], false);
  EXPECT_EQ(records[1]["index"], 1);
  EXPECT_EQ(records[1]["path"], nullptr);
  EXPECT_EQ(records[1]["refused"], true);
  EXPECT_EQ(records[1]["refusal"], "name-missing");
  EXPECT_EQ(records[1]["size"], 2);
  EXPECT_EQ(records[2]["type"], "problem");
  EXPECT_EQ(records[2]["index"], 1);
  EXPECT_EQ(records[2]["problem"], "name-missing");
  EXPECT_EQ(records[2]["not_reached"], 1);
  EXPECT_EQ(records[3]["type"], "container");
  EXPECT_EQ(records[3]["entries"], 2);
  EXPECT_EQ(records[4]["path"], "../b");
  EXPECT_EQ(records[4]["refused"], true);
  EXPECT_EQ(records[4]["refusal"], "parent-folder-part");
  EXPECT_EQ(records[5]["type"], "problem");
  EXPECT_EQ(records[5]["path"], "../b");
  EXPECT_EQ(records[5]["message"], "the name has a \"..\" part");
  EXPECT_EQ(records[6]["type"], "container");
  EXPECT_EQ(result.StandardError, "");
  EXPECT_EQ(result.ExitCode, 1);

  // The text listing names the entry as the messages do.
  const auto text = RunOnFiles("dft", files, {"list", "n.bndl"});
  EXPECT_EQ(text.StandardOutput, Lines({"kind               size       packed  path", "entry                 1            1  a",
                                        "entry                 2            2  #1",
                                        "total                 3            3  2 entries, packed to 100 %"}));
  EXPECT_EQ(text.StandardError,
            Lines({"dft: n.bndl: #1: refused: the name table holds no whole name for it; entries not reached after it: 1"}));
  EXPECT_EQ(text.ExitCode, 1);
}

} // namespace
