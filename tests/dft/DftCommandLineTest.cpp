/*
 * Runs dft on small containers built in memory and compares its standard output, standard error
 * and exit code with what is expected. The containers at the top are shared by the tests and stand
 * beside the listing lines they must produce, so a change to one needs a change to the other. Most
 * cases are DftRun rows handed to ExpectRun; the tests that can compare only part of a text, or
 * need output without a line end, read the result themselves. The exit codes form a scale: 0 for a
 * run without trouble, 1 for a container that is damaged but readable, 2 for an unreadable
 * container, a usage error or a failed write.
 */
#include <gtest/gtest.h>

#include "support/ConsoleText.h"
#include "support/DftListing.h"
#include "support/RunOnFiles.h"
#include "writers/ArchWriter.h"
#include "writers/BundleWriter.h"
#include "writers/ByteWriter.h"
#include "writers/SoundBankWriter.h"

// How dft tells a container's format and refuses what it cannot tell, its
// usage errors, help and version, and the exit codes of them all.

namespace {

using namespace testing_support;

const std::string Arch = MakeArch(OneFolder("d", {StoredFile("x", "1")}));
const std::string ArchLine = "stored                1            1  d/x";
const std::string Bundle = OneEntryBundle("b", "22");
const std::string BundleLine = "entry                 2            2  b";
const std::string OneEntryTotal = ListingTotal("2", "2", "1 entry, packed to 100 %");
const std::string Bank = MakeSoundBank({.Entries = {{std::string(30, 'a')}, {std::string(50, 'b')}}});
// The size is the sound's bytes plus 44, the packed size the bytes alone: 30 + 44 = 74 and 50 + 44
// = 94. At 8000 bytes a second, 30 bytes last 0.00375 s, shown as 0.004, and 50 last 0.00625 s,
// shown as 0.006. The name is left off because it follows the container's file name, which differs
// from case to case.
const std::vector<std::string> SoundLines = {"sound                74           30   1 ch   8000 Hz  8 bit     0.004 s  ",
                                             "sound                94           50   1 ch   8000 Hz  8 bit     0.006 s  "};
// 74 + 94 = 168 and 30 + 50 = 80; 80 / 168 is 47.6 %, rounded to 48.
const std::string SoundsTotal = ListingTotal("168", "80", "2 entries, packed to 48 %");
// What detection found, and that --format decides.
const std::string CannotTell = "cannot tell the format: no .arch01 or .bndl extension, no BNDL signature, and ";
// Kept apart from CannotTell because the reason stands between the two and varies: NoLayout holds
// one, the three-byte file below has another.
const std::string Decides = "; --format arch01, bndl or bank decides";
const std::string NoLayout = CannotTell + "no sound bank's layout" + Decides;

// One run and all it must produce. Rows are filled by position, so the order of the fields
// matters: Output comes before Errors, and an empty list means that stream must stay empty.
struct DftRun {
  std::string What;
  Tree Files;
  std::vector<std::string> Arguments;
  std::vector<std::string> Output, Errors;
  int ExitCode;
};

// The three checks are EXPECTs, so a failing run reports every difference at once and the runs
// after it still take place; What tells them apart in the messages.
void ExpectRun(const DftRun& run) {
  const auto result = RunOnFiles("dft", run.Files, run.Arguments);
  EXPECT_EQ(result.StandardOutput, Lines(run.Output)) << run.What;
  EXPECT_EQ(result.StandardError, Lines(run.Errors)) << run.What;
  EXPECT_EQ(result.ExitCode, run.ExitCode) << run.What;
}

// With two containers each listing is headed by its name and a grand total follows (1 + 2 = 3
// bytes); with one, neither appears. The bank that lacks its final byte is still recognised by its
// layout and its last sound keeps its full size, but the run ends with 1. The bundle named
// x.arch01 could not be read by its extension, which shows that the option is asked first.
TEST(DftFormats, TheFormatComesFromTheOptionTheExtensionTheMagicOrABanksLayout) {
  const DftRun runs[] = {
      {"an extension in any case",
       {{"A.ARCH01", Arch}, {"b.Bndl", Bundle}},
       {"list", "A.ARCH01", "b.Bndl"},
       {"A.ARCH01:", ListingHeader, ArchLine, ListingTotal("1", "1", "1 entry, packed to 100 %"), "", "b.Bndl:", ListingHeader,
        BundleLine, OneEntryTotal, "", ListingTotal("3", "3", "2 entries in 2 containers, packed to 100 %")},
       {},
       0},
      {"the magic of a bundle", {{"bundle.bin", Bundle}}, {"list", "bundle.bin"}, Listed({BundleLine}, OneEntryTotal), {}, 0},
      {"a bank's layout",
       {{"voices.dat", Bank}},
       {"list", "voices.dat"},
       Listed({SoundLines[0] + "voices.dat0.wav", SoundLines[1] + "voices.dat1.wav"}, SoundsTotal),
       {},
       0},
      {"a bank cut inside its last sound",
       {{"last.dat", Bank.substr(0, Bank.size() - 1)}},
       {"list", "last.dat"},
       Listed({SoundLines[0] + "last.dat0.wav", SoundLines[1] + "last.dat1.wav"}, SoundsTotal),
       {"dft: last.dat: last.dat1.wav: cut short by the end of the file; entries not reached after it: 0"},
       1},
      {"--format wins over the extension",
       {{"x.arch01", Bundle}},
       {"list", "--format", "bndl", "x.arch01"},
       Listed({BundleLine}, OneEntryTotal),
       {},
       0},
      {"--format=bank for a bank without sounds",
       {{"e.dat", MakeSoundBank({})}},
       {"list", "--format=bank", "e.dat"},
       Listed({}, ListingTotal("0", "0", "0 entries")),
       {},
       0},
  };
  for (const auto& run : runs)
    ExpectRun(run);
}

// Each bad container is given to list and test ahead of a good one, so that the good one's output
// proves the run went on. The exit code stays 2 although the last container was read without
// trouble.
TEST(DftFormats, AContainerThatCannotBeReadEndsWithTwoAndTheRunGoesOn) {
  // Each sound has a 40-byte header before its bytes, so taking 60 bytes off the end removes the
  // last sound's 50 bytes and 10 of its header. That is too much for the layout to be recognised,
  // whereas a cut within the last sound's bytes is accepted in the test above.
  const std::string bank = MakeSoundBank({.Entries = {{std::string(30, 'a')}, {std::string(50, 'b')}, {std::string(50, 'c')}}});
  // A name without bytes is no file; one that ends in "/" a folder.
  const struct {
    // Message is only the part after the container's name; the loop adds what goes before it for
    // each command. The empty bank e.dat is refused here but read under --format=bank above, since
    // nothing in it lets detection settle on a bank.
    std::string Name, Bytes, Message;
  } unreadable[] = {
      {"notes.txt", "plain text, long enough to be anything at all, even a sound bank's header:" + std::string(300, '.'),
       NoLayout},
      {"tiny", "BND", CannotTell + "3 bytes are too few for a sound bank" + Decides},
      {"e.dat", MakeSoundBank({}), NoLayout},
      {"mid.dat", bank.substr(0, bank.size() - 60), NoLayout},
      {"missing.arch01", "", "not an existing file"},
      {"folder.bndl/", "", "a folder, not a container; -r reads the containers below it"},
      {"nomagic.bndl", "BNDx" + Bundle.substr(4), "not a bundle: it does not begin with BNDL"},
      {"neg.arch01", MakeArch({.StringPoolSize = -1}), "not an .arch01 archive: its string pool size is negative"},
      {"long.arch01", MakeArch({.FileCount = 0x04000000}), "not an .arch01 archive: a table is longer than 2 GiB"},
      {"cut.arch01", Arch.substr(0, 60), "Read beyond end of file."},
      {"cut.bndl", Bundle.substr(0, 20), "Read beyond end of file."},
  };
  for (const auto& [name, bytes, message] : unreadable) {
    Tree files{{"ok.bndl", Bundle}};
    // Leaves missing.arch01 out of the tree, so that it truly does not exist, but keeps
    // folder.bndl/, whose bytes are empty too.
    if (!bytes.empty() || name.ends_with('/')) files[name] = bytes;
    // The slash only tells the tree to make a folder; the command line and the messages use the
    // name without it, so folder.bndl/ is given to dft as folder.bndl.
    const std::string container = name.ends_with('/') ? name.substr(0, name.size() - 1) : name;
    const std::vector<std::string> error = {"dft: " + container + ": " + message};
    // The good container still has its heading, because two were given, but no grand total follows
    // when only one could be listed.
    ExpectRun({container + ": list",
               files,
               {"list", container, "ok.bndl"},
               {"ok.bndl:", ListingHeader, BundleLine, OneEntryTotal},
               error,
               2});
    // The reason appears twice, in the summary on standard output and as an error on standard
    // error. The unreadable container counts among the 2 containers but adds nothing to the
    // entries checked.
    ExpectRun({container + ": test",
               files,
               {"test", container, "ok.bndl"},
               // Every container has its summary line, and the run its totals.
               {container + ": unreadable: " + message, "ok.bndl: 1 entries checked, 0 damaged, 0 refused, 0 warnings",
                "total: 2 containers, 1 unreadable: 1 entries checked, 0 damaged, 0 refused, 0 warnings"},
               error,
               2});
    // cat takes a single container and reads the rest as entries, so there is nothing to go on
    // with and standard output stays empty.
    ExpectRun({container + ": cat", files, {"cat", container, "b"}, {}, error, 2});
  }
  // 0x80000000 is exactly 2 GiB, the smallest offset the message covers. Naming the format keeps
  // detection out of it, so the bank reader's own message is met. With a single container, test
  // prints no total line.
  ExpectRun({"a bank whose first sound lies beyond 2 GiB",
             {{"far.dat", WithU32At(Bank, 16, 0x80000000u)}},
             {"test", "--format", "bank", "far.dat"},
             {"far.dat: unreadable: not a sound bank: its first sound lies at or beyond 2 GiB"},
             {"dft: far.dat: not a sound bank: its first sound lies at or beyond 2 GiB"},
             2});
}

TEST(DftCommandLine, UsageErrorsEndWithTwo) {
  // Compared line by line with what dft prints, so any change to its options or to the wrapping of
  // its usage text has to be made here as well.
  const std::vector<std::string> usage = {
      "usage: dft list [--json] [-l] [-h] [--format arch01|bndl|bank] CONTAINER...",
      "       dft test [--json | --manifest ALGORITHM [--into-folder-per-container]] [--progress | --no-progress]",
      "                [--format arch01|bndl|bank] CONTAINER...",
      "       dft cat [--format arch01|bndl|bank] CONTAINER ENTRY...",
      "       dft extract [-o DIR] [--include PATTERN]... [--exclude PATTERN]...",
      "                   [--overwrite | --skip-existing] [--into-folder-per-container]",
      "                   [--follow-links] [--discard-damaged]",
      "                   [--progress | --no-progress] [-v] [--format arch01|bndl|bank] CONTAINER...",
      "       dft pack --format arch01|bndl|bank [--chunk-size BYTES] [--level LEVEL] [--store PATTERN]...",
      "                [--dereference] [--dry-run] [--json] [-v] SOURCE OUT",
      "       dft pack --like TEMPLATE [--keep-missing] [--convert] [pack's other options] SOURCE OUT",
      "       dft serve [--port N] [--bind ADDRESS] [--open] [--name PATTERN]...",
      "                 [--format arch01|bndl|bank] CONTAINER_OR_FOLDER...",
      "       list, test, cat, extract: [--include PATTERN]... [--exclude PATTERN]... [--ignore-case]",
      "       list, test, extract: [-r [--name PATTERN]...] with folders among the CONTAINERs",
      "       dft --help | dft COMMAND --help | dft --version"};
  // Some rows are wrong only for their command: --json suits list but not cat or extract. Others
  // sit just past a limit, as port 65536 does after 65535, or lack a value, an entry or an output.
  const std::vector<std::string> wrong[] = {
      {},
      {"list"},
      {"test", "--json"},
      {"cat", "a.arch01"},
      {"unpack", "a.arch01"},
      {"list", "--format", "zip", "a.arch01"},
      {"list", "--format"},
      {"list", "--verbose", "a.arch01"},
      {"cat", "--json", "a.arch01", "d/x"},
      {"extract"},
      {"extract", "-o"},
      {"extract", "--include"},
      {"extract", "--json", "a.arch01"},
      {"extract", "--overwrite", "--skip-existing", "a.arch01"},
      {"extract", "--progress", "--no-progress", "a.arch01"},
      {"list", "--"},
      {"cat", "--", "a.arch01"},
      {"test", "--into-folder-per-container", "a.arch01"},
      {"pack", "src", "out.bndl"},
      {"pack", "--format", "bndl", "src"},
      {"pack", "--format", "arch01", "--level", "13", "src", "out"},
      {"pack", "--format", "arch01", "--chunk-size", "0", "src", "out"},
      {"pack", "--format", "bndl", "--", "src", "out", "more"},
      {"serve"},
      {"serve", "--port", "65536", "a.arch01"},
      {"serve", "--bind"},
  };
  // a.arch01 exists and is whole in every run, so a refusal can only come from the arguments.
  for (const auto& arguments : wrong) {
    const auto result = RunOnFiles("dft", {{"a.arch01", Arch}}, arguments);
    // back() on an empty vector is undefined, hence the separate label for the run without
    // arguments.
    const std::string what = arguments.empty() ? "no arguments" : arguments.back();
    const auto lines = SplitLines(result.StandardError);
    // One message and the 16 usage lines make 17. This must be an ASSERT: the checks below index
    // lines[0] and begin() + 1, which an empty vector does not have.
    ASSERT_EQ(lines.size(), 1 + usage.size()) << what << ": " << result.StandardError;
    EXPECT_TRUE(lines[0].starts_with("dft: ")) << what << ": " << lines[0];
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), usage) << what;
    EXPECT_EQ(result.StandardOutput, "") << what;
    EXPECT_EQ(result.ExitCode, 2) << what;
  }
}

// After "--" every argument is a container or, for cat, an entry, even one
// that begins with "-", wherever the first container was given.
TEST(DftCommandLine, ArgumentsAfterTwoDashesAreNeverOptions) {
  // Both a container and an entry begin with a dash, so each kind of argument can be tried after
  // "--".
  const Tree files{{"-b.bndl", Bundle}, {"a.bndl", OneEntryBundle("-x", "1")}};
  const std::string dashLine = "entry                 1            1  -x";
  ExpectRun({"containers after --", files, {"list", "--", "-b.bndl"}, Listed({BundleLine}, OneEntryTotal), {}, 0});
  ExpectRun({"a container before --",
             files,
             {"list", "a.bndl", "--", "-b.bndl"},
             {"a.bndl:", ListingHeader, dashLine, ListingTotal("1", "1", "1 entry, packed to 100 %"), "", "-b.bndl:",
              ListingHeader, BundleLine, OneEntryTotal, "", ListingTotal("3", "3", "2 entries in 2 containers, packed to 100 %")},
             {},
             0});
  // The first vector spells out its type because the loop deduces the element type of the braced
  // list from it; the second, a bare list of strings, gives nothing to deduce from.
  for (const std::vector<std::string>& cat :
       {std::vector<std::string>{"cat", "--", "a.bndl", "-x"}, {"cat", "a.bndl", "--", "-x"}}) {
    // Checked here and not through ExpectRun, because cat writes the entry's single byte without a
    // line end.
    const auto result = RunOnFiles("dft", files, cat);
    EXPECT_EQ(result.StandardOutput, "1") << cat[1];
    EXPECT_EQ(result.StandardError, "") << cat[1];
    EXPECT_EQ(result.ExitCode, 0) << cat[1];
  }
}

TEST(DftCommandLine, HelpAndVersionEndWithZero) {
  // The tree is empty, so a.arch01 does not exist and help must win before any container is
  // opened. For list only --help is tried, since its -h asks for human-readable sizes.
  const std::pair<std::vector<std::string>, std::string> asked[] = {
      {{"--help"}, "Usage: dft [OPTIONS] SUBCOMMAND"},
      {{"-h"}, "Usage: dft [OPTIONS] SUBCOMMAND"},
      {{"list", "--help"}, "Usage: dft list [OPTIONS] CONTAINER..."},
      {{"test", "-h", "a.arch01"}, "Usage: dft test [OPTIONS] CONTAINER..."},
      {{"cat", "--help"}, "Usage: dft cat [OPTIONS] CONTAINER [ENTRY...]"},
      {{"extract", "--help"}, "Usage: dft extract [OPTIONS] CONTAINER..."},
      {{"serve", "--help"}, "Usage: dft serve [OPTIONS] CONTAINER..."},
  };
  for (const auto& [arguments, usage] : asked) {
    const auto result = RunOnFiles("dft", {}, arguments);
    // The line end on both sides means the usage must be a whole line with something printed
    // before it; the rest of the help text is free to change.
    EXPECT_NE(result.StandardOutput.find(LineEnd + usage + LineEnd), std::string::npos) << usage << result.StandardOutput;
    EXPECT_EQ(result.StandardError, "") << usage;
    EXPECT_EQ(result.ExitCode, 0) << usage;
  }
  ExpectRun({"the version", {}, {"--version"}, {"dft 0.1"}, {}, 0});
}

// The container is given twice, yet only one message may appear: the first failed write has to end
// the run instead of being reported again for the second listing. Only the message's beginning is
// compared, as the two kinds of output fail for different reasons.
TEST(DftCommandLine, AFailedWriteToStandardOutputEndsTheRunWithTwo) {
  for (const auto output : {OutputTo::DevFull, OutputTo::Closed}) {
    const TempFolder folder;
    WriteFileBytes(folder / "a.arch01", Arch);
    const auto result = RunTool("dft", {"list", "a.arch01", "a.arch01"}, folder.Path(), output);
    EXPECT_TRUE(result.StandardError.starts_with("dft: standard output: ")) << result.StandardError;
    EXPECT_EQ(SplitLines(result.StandardError).size(), 1u) << result.StandardError;
    EXPECT_EQ(result.ExitCode, 2);
  }
}

} // namespace
