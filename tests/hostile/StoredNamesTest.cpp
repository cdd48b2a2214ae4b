#include <filesystem>
#include <gtest/gtest.h>

#include "support/ConsoleText.h"
#include "support/FileTree.h"
#include "support/HostileNames.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"
#include "writers/ArchWriter.h"
#include "writers/BundleWriter.h"

// Names stored in containers, as hostile as they come, through both archive
// tools. Whatever the name, nothing may appear outside the output folder: a
// name with a ".." part is refused, and every other name is used as stored,
// with "\" read as "/", so the file system decides what becomes of it.

namespace {

using namespace testing_support;
const std::string Data = "entry data";

// What one run leaves in its work folder besides the container.
struct Outcome {
  enum class Kind { Written, Refused, Fails };
  Kind Result;
  std::string Path;    // Written: the file made; otherwise the deepest folder left, or nothing
  std::string Message; // Fails: the second line of the failure report
};

Outcome Written(const std::string& file) { return {Outcome::Kind::Written, file, ""}; }
Outcome Refused(const std::string& folderLeft = "") { return {Outcome::Kind::Refused, folderLeft, ""}; }
Outcome Fails(const std::string& message, const std::string& folderLeft) { return {Outcome::Kind::Fails, folderLeft, message}; }

// Each folder of the outcome's path, and the file at its end, if any.
Tree TreeOf(const Outcome& outcome) {
  const Tree folders = FoldersOf(outcome.Path);
  return outcome.Result == Outcome::Kind::Written ? With(folders, {{outcome.Path, Data}}) : folders;
}

// Runs the tool on the container in a work folder of its own, extracting into
// out/, and checks the console, the exit code and everything in the folder
// around the work folder.
void ExpectOutcome(const std::string& program, const std::string& title, const std::string& container, const std::string& bytes,
                   const Outcome& expected, const std::string& what) {
  TempFolder around;
  WriteFileBytes(around / "work" / container, bytes);
  const auto result = RunTool(program, {container, "out"}, around / "work");

  std::string output = Banner(title) + "Extracting: " + container + "\n";
  if (expected.Result == Outcome::Kind::Fails) {
    EXPECT_TRUE(IsFailureReport(result.StandardError, "EInOutError", program, expected.Message)) << what << result.StandardError;
    EXPECT_EQ(result.ExitCode, 1) << what;
  } else {
    output += expected.Result == Outcome::Kind::Written ? "Extracting finished...\n" : "Extracting failed!\n";
    EXPECT_EQ(result.StandardError, "") << what;
    EXPECT_EQ(result.ExitCode, 0) << what;
  }
  EXPECT_EQ(result.StandardOutput, output) << what;

  EXPECT_EQ(TreeContents(around.Path()), Below("work/", With(TreeOf(expected), {{container, bytes}}))) << what;
}

struct NameCase {
  std::string Name;
  Outcome AsBundleName;
  Outcome AsArchFolderName; // the folder of the archive's one file, "f"
  Outcome AsArchFileName;   // a file in the archive's folder "d"
};

const std::string Controls = "\x01\x1b\x7f\t\r\n\xe9";
const std::string Long255(255, 'n');
const std::string Long300(300, 'n');

// Every case: each name with a ".." part, each name with dots that make no
// such part, then the names below.
const std::vector<NameCase> Cases = [] {
  std::vector<NameCase> cases;
  // The archive's folder "d" is made before its file's name is looked at.
  for (const std::string& name : ParentPartNames)
    cases.push_back({name, Refused(), Refused(), Refused("out/d/")});
  for (const std::string& name : DottedNames)
    cases.push_back({name, Written("out/" + name), Written("out/" + name + "/f"), Written("out/d/" + name)});
  const NameCase others[] = {
      // "." names the folder it stands in: no file can be made there.
      {".", Fails(AccessDeniedMessage, "out/"), Written("out/f"), Fails(AccessDeniedMessage, "out/d/")},
      // A leading separator or a drive stays below the output folder.
      {"\\x", Written("out/x"), Written("out/x/f"), Written("out/d/x")},
      {"/x", Written("out/x"), Written("out/x/f"), Written("out/d/x")},
      {"C:\\x", Written("out/C:/x"), Written("out/C:/x/f"), Fails(InvalidFilenameMessage, "out/d/")},
      // Empty parts and trailing separators: a file name that ends in a
      // separator names a folder; the archive makes no folders for file names.
      {"a\\\\b", Written("out/a/b"), Written("out/a/b/f"), Fails(InvalidFilenameMessage, "out/d/")},
      {"", Fails(AccessDeniedMessage, "out/"), Written("out/f"), Fails(AccessDeniedMessage, "out/d/")},
      {"x\\", Fails(AccessDeniedMessage, "out/x/"), Written("out/x/f"), Fails(AccessDeniedMessage, "out/d/")},
      {"x/", Fails(AccessDeniedMessage, "out/x/"), Written("out/x/f"), Fails(AccessDeniedMessage, "out/d/")},
      // Bytes are used as stored; a part longer than the file system takes is
      // refused by it.
      {Controls, Written("out/" + Controls), Written("out/" + Controls + "/f"), Written("out/d/" + Controls)},
      {Long255, Written("out/" + Long255), Written("out/" + Long255 + "/f"), Written("out/d/" + Long255)},
      {Long300, Fails(InvalidFilenameMessage, "out/"), Fails(InvalidFilenameMessage, "out/"),
       Fails(InvalidFilenameMessage, "out/d/")},
  };
  cases.insert(cases.end(), std::begin(others), std::end(others));
  return cases;
}();

std::string Shown(const std::string& name) { return ::testing::PrintToString(name) + ": "; }

TEST(StoredNames, AsBundleEntryNames) {
  for (const auto& c : Cases) {
    ExpectOutcome("tobrel", "Tobrel v 0.1", "f.bndl", MakeBundle({.Entries = {{c.Name, Data}}}), c.AsBundleName,
                  "tobrel " + Shown(c.Name));
  }
}

TEST(StoredNames, AsArchiveFolderNames) {
  for (const auto& c : Cases) {
    const std::string archive = MakeArch({.Folders = {{.Name = c.Name, .Files = {{.Name = "f", .Data = Data}}}}});
    ExpectOutcome("velkor", "Velkor v 0.1", "f.arch01", archive, c.AsArchFolderName, "velkor folder " + Shown(c.Name));
  }
}

TEST(StoredNames, AsArchiveFileNames) {
  for (const auto& c : Cases) {
    const std::string archive = MakeArch({.Folders = {{.Name = "d", .Files = {{.Name = c.Name, .Data = Data}}}}});
    ExpectOutcome("velkor", "Velkor v 0.1", "f.arch01", archive, c.AsArchFileName, "velkor file " + Shown(c.Name));
  }
}

} // namespace
