#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "dft/Container.h"
#include "dft/Walk.h"
#include "support/FileTree.h"
#include "support/TempFolder.h"
#include "writers/ArchWriter.h"
#include "writers/BundleWriter.h"
#include "writers/SoundBankWriter.h"

// The library through its public headers: containers of each format opened,
// walked, read whole and in pieces, tested; every fault and refusal as the
// kind of dft::Error a caller can tell apart.

namespace {

using namespace testing_support;

const std::string Digits = RepeatedDigits();
const std::string Noise = NoisyBytes(300000); // several chunks and pieces

const SoundEntry Voice{.Data = std::string(100, 'v')};

// An entry as a caller sees it, and the bytes it reads.
struct Expected {
  std::string Path;
  dft::EntryKind Kind;
  std::string Bytes;
};

struct FormatCase {
  std::string File;
  std::string Bytes;
  dft::ContainerFormat Format;
  std::vector<Expected> Entries;
};

const FormatCase Formats[] = {
    {"game.arch01",
     MakeArch({.Folders = {{.Name = "text",
                            .Files = {StoredFile("plain.txt", "stored"), ChunkedFile("story.txt", {CompressedChunk(Digits)}),
                                      ChunkedFile("noise.bin", {RawChunk(Noise.substr(0, 100000)),
                                                                CompressedChunk(Noise.substr(100000))})}}}}),
     dft::ContainerFormat::Arch01,
     {{"text/plain.txt", dft::EntryKind::Stored, "stored"},
      {"text/story.txt", dft::EntryKind::Chunked, Digits},
      {"text/noise.bin", dft::EntryKind::Chunked, Noise}}},
    {"ui.bin",
     MakeBundle({.Entries = {{"ui\\layout.cfg", "w=640"}, {"big", Noise}}}),
     dft::ContainerFormat::Bundle,
     {{"ui/layout.cfg", dft::EntryKind::Bundled, "w=640"}, {"big", dft::EntryKind::Bundled, Noise}}},
    {"voices.dat",
     MakeSoundBank({.Entries = {Voice, Voice}}),
     dft::ContainerFormat::Bank,
     {{"voices.dat0.wav", dft::EntryKind::Sound, WaveFile(Voice)}, {"voices.dat1.wav", dft::EntryKind::Sound, WaveFile(Voice)}}},
};

// The case's container, made in folder: its path.
std::string Made(const TempFolder& folder, const FormatCase& formatCase) {
  MakeTree(folder.Path(), {{formatCase.File, formatCase.Bytes}});
  return (folder / formatCase.File).string();
}

// The entry's bytes pulled through a reader in pieces of an odd size.
std::string Pulled(dft::Container& container, const dft::Entry& entry) {
  dft::EntryReader reader = container.OpenEntry(entry);
  std::string bytes;
  char buffer[7001];
  while (const std::size_t count = reader.Read(buffer))
    bytes.append(buffer, count);
  EXPECT_EQ(reader.Read(buffer), 0u);
  return bytes;
}

TEST(Container, EachFormatIsWalkedAndReadAsExtractionWritesIt) {
  for (const auto& [file, bytes, format, expected] : Formats) {
    const TempFolder folder;
    MakeTree(folder.Path(), {{file, bytes}});
    const std::string path = (folder / file).string();
    dft::Container container = dft::Container::Open(path);
    EXPECT_EQ(container.Format(), format) << file;
    EXPECT_EQ(container.FileSize(), bytes.size()) << file;
    const std::vector<dft::Entry>& entries = container.Entries();
    ASSERT_EQ(entries.size(), expected.size()) << file;
    // Read from the last entry back to the first: each read goes back as
    // far as it must.
    for (std::size_t i = entries.size(); i-- > 0;) {
      const dft::Entry& entry = entries[i];
      EXPECT_EQ(entry.Index, i) << file;
      EXPECT_EQ(entry.Path, expected[i].Path) << file;
      EXPECT_EQ(entry.Kind, expected[i].Kind) << file;
      EXPECT_EQ(entry.Size, expected[i].Bytes.size()) << file << " " << expected[i].Path;
      EXPECT_EQ(container.Read(entry), expected[i].Bytes) << file << " " << expected[i].Path;
      std::string pieces;
      std::size_t largestPiece = 0;
      EXPECT_TRUE(container
                      .ReadInPieces(entry,
                                    [&](std::span<const char> piece) {
                                      pieces.append(piece.data(), piece.size());
                                      largestPiece = std::max(largestPiece, piece.size());
                                    })
                      .empty());
      EXPECT_EQ(pieces, expected[i].Bytes) << file << " " << expected[i].Path;
      EXPECT_LE(largestPiece, std::size_t{1} << 20) << file << " " << expected[i].Path;
      EXPECT_EQ(Pulled(container, entry), expected[i].Bytes) << file << " " << expected[i].Path;
      EXPECT_TRUE(container.Test(entry).empty()) << file << " " << expected[i].Path;
      EXPECT_EQ(&container.Find(expected[i].Path), &entry) << file;
      EXPECT_EQ(&container.Find("#" + std::to_string(i)), &entry) << file;
    }
    // Given, the format wins over detection.
    EXPECT_EQ(dft::Container::Open(path, format).Entries().size(), expected.size()) << file;
  }
}

// One pass: each entry read when the walk meets it, as extraction writes it;
// what the caller's function raises comes out as it was raised.
TEST(Walk, EachEntryIsReadWhereTheWalkMeetsIt) {
  struct Raised {};
  for (const FormatCase& formatCase : Formats) {
    // Named, not bound, so that the lambdas below may take them.
    const std::string& file = formatCase.File;
    const std::vector<Expected>& expected = formatCase.Entries;
    const TempFolder folder;
    const std::string path = Made(folder, formatCase);
    dft::Walk walk = dft::Walk::Open(path);
    EXPECT_EQ(walk.Format(), formatCase.Format) << file;
    std::size_t count = 0;
    while (auto entry = walk.Next()) {
      ASSERT_LT(count, expected.size()) << file;
      EXPECT_EQ(entry->Path, expected[count].Path) << file;
      std::string read;
      walk.ReadContent([&](std::span<const char> piece) { read.append(piece.data(), piece.size()); },
                       [&](const dft::Problem& problem) { ADD_FAILURE() << file << ": " << problem.Message; });
      EXPECT_EQ(read, expected[count].Bytes) << file << " " << expected[count].Path;
      ++count;
    }
    EXPECT_EQ(count, expected.size()) << file;
    EXPECT_EQ(walk.Position(), formatCase.Bytes.size()) << file;

    dft::Walk again = dft::Walk::Open(path);
    ASSERT_TRUE(again.Next());
    EXPECT_THROW(again.ReadContent([](std::span<const char>) { throw Raised{}; }, {}), Raised) << file;
  }
}

// What cannot be opened raises the kind a caller can tell apart, with the
// words and the code word dft reports it with.
TEST(Container, WhatCannotBeOpenedRaisesItsKind) {
  const TempFolder folder;
  MakeTree(folder.Path(), {{"empty.dat", ""}, {"not.bndl", "XXXX" + std::string(40, '\0')}, {"sub/a.bndl", ""}});
  const auto raised = [&](const std::string& name, std::optional<dft::ContainerFormat> format = std::nullopt) {
    try {
      dft::Container::Open((folder / name).string(), format);
    } catch (const dft::Error& error) {
      return std::pair<std::string, std::string>(error.Code(), error.what());
    }
    return std::pair<std::string, std::string>();
  };
  EXPECT_THROW(dft::Container::Open((folder / "gone.bndl").string()), dft::CannotOpen);
  EXPECT_EQ(raised("gone.bndl"), std::make_pair(std::string("not-a-file"), std::string("not an existing file")));
  EXPECT_THROW(dft::Container::Open((folder / "sub").string()), dft::CannotOpen);
  EXPECT_THROW(dft::Container::Open((folder / "empty.dat").string()), dft::NotThisFormat);
  EXPECT_EQ(raised("empty.dat").first, "unknown-format");
  EXPECT_THROW(dft::Container::Open((folder / "not.bndl").string()), dft::NotThisFormat);
  EXPECT_EQ(raised("not.bndl").first, "not-this-format");
  EXPECT_THROW(dft::Container::Open((folder / "empty.dat").string(), dft::ContainerFormat::Bank), dft::CannotOpen);
  EXPECT_EQ(raised("empty.dat", dft::ContainerFormat::Bank).first, "cut-short");
}

// Each fault of an entry: its problems as values from Test, and from Read
// the kind of Error, a damaged entry's with the bytes extraction writes.
TEST(Container, FaultsAreProblemsAndReadsRaiseTheirKind) {
  const FlushedStream flushed = ZlibStreamFlushedAfter(Noise.substr(0, 3000), Digits);
  const std::string damaged = flushed.Stream.substr(0, flushed.FlushEnd);
  const std::string archive = MakeArch(OneFolder("d", {StoredFile("..", "1"),
                                                       ChunkedFile("broken", {DeclaredChunk(damaged, 4000)}),
                                                       {.Name = "old.bin", .PackMethod = 8, .Data = "xyz"},
                                                       ChunkedFile("w", {DeclaredChunk(ZlibStream(Digits), 10)}),
                                                       StoredFile("twice", "first"),
                                                       StoredFile("twice", "second")}));
  const std::string bundle = MakeBundle({.Entries = {{"a", "1"}, {"cut", "cut here"}}});
  const TempFolder folder;
  MakeTree(folder.Path(), {{"a.arch01", archive}, {"cut.bndl", bundle.substr(0, bundle.size() - 3)}});

  dft::Container arch = dft::Container::Open((folder / "a.arch01").string());
  const dft::Entry& parent = arch.Find("d/..");
  ASSERT_EQ(arch.Test(parent).size(), 1u);
  EXPECT_EQ(arch.Test(parent)[0].Level, dft::Severity::Refused);
  EXPECT_EQ(arch.Test(parent)[0].Code, "parent-folder-part");
  EXPECT_THROW(arch.Read(parent), dft::RefusedName);

  const dft::Entry& broken = arch.Find("d/broken");
  const std::vector<dft::Problem> brokenProblems = arch.Test(broken);
  ASSERT_EQ(brokenProblems.size(), 1u);
  EXPECT_EQ(brokenProblems[0].Code, "damaged-chunk");
  ASSERT_TRUE(brokenProblems[0].Chunk);
  EXPECT_EQ(brokenProblems[0].Chunk->Produced, 3000u);
  EXPECT_EQ(brokenProblems[0].Chunk->Declared, 4000u);
  try {
    arch.Read(broken);
    ADD_FAILURE() << "a damaged entry was read whole";
  } catch (const dft::Damaged& error) {
    EXPECT_EQ(error.Data(), Noise.substr(0, 3000));
    EXPECT_EQ(error.Code(), "damaged-chunk");
    EXPECT_EQ(std::string(error.what()), "d/broken: " + brokenProblems[0].Message);
  }

  {
    dft::EntryReader reader = arch.OpenEntry(broken);
    std::string pulled(5000, '\0');
    pulled.resize(reader.Read(pulled));
    EXPECT_EQ(pulled, Noise.substr(0, 3000));
    EXPECT_EQ(reader.Read(pulled), 0u);
    ASSERT_EQ(reader.Problems().size(), 1u);
    EXPECT_EQ(reader.Problems()[0].Code, "damaged-chunk");
  }

  EXPECT_THROW(arch.Read(arch.Find("d/old.bin")), dft::UsageError);
  // A declared size that differs is a warning: the bytes are all there.
  const dft::Entry& warned = arch.Find("d/w");
  ASSERT_EQ(arch.Test(warned).size(), 1u);
  EXPECT_EQ(arch.Test(warned)[0].Level, dft::Severity::Warning);
  EXPECT_EQ(arch.Read(warned), Digits);
  // The last of two entries of one path, as extraction leaves its file.
  EXPECT_EQ(arch.Read(arch.Find("d/twice")), "second");
  EXPECT_THROW(arch.Find("d/none"), dft::NotFound);
  EXPECT_THROW(arch.Find("#99"), dft::NotFound);

  dft::Container cut = dft::Container::Open((folder / "cut.bndl").string());
  ASSERT_EQ(cut.Entries().size(), 2u);
  EXPECT_EQ(cut.Read(cut.Entries()[0]), "1");
  const dft::Entry& last = cut.Entries()[1];
  ASSERT_EQ(cut.Test(last).size(), 1u);
  EXPECT_EQ(cut.Test(last)[0].Code, "cut-short");
  EXPECT_THROW(cut.Read(last), dft::Damaged);
}

// A reader closed halfway through an entry leaves the container to read
// every entry again, the one it stopped in and those after it.
TEST(Container, AReaderClosedHalfwayLeavesTheContainerReadable) {
  const FormatCase& archive = Formats[0];
  const TempFolder folder;
  MakeTree(folder.Path(), {{archive.File, archive.Bytes}});
  dft::Container container = dft::Container::Open((folder / archive.File).string());
  const dft::Entry& noise = container.Find("text/noise.bin");
  {
    dft::EntryReader reader = container.OpenEntry(noise);
    char head[10];
    ASSERT_EQ(reader.Read(head), sizeof head);
    EXPECT_EQ(std::string(head, sizeof head), Noise.substr(0, sizeof head));
    reader.Close();
    EXPECT_EQ(reader.Read(head), 0u);
  }
  // An untouched reader costs nothing and reads nothing.
  { const dft::EntryReader unread = container.OpenEntry(container.Entries()[0]); }
  for (const dft::Entry& entry : container.Entries())
    EXPECT_EQ(Pulled(container, entry), archive.Entries[static_cast<std::size_t>(entry.Index)].Bytes) << entry.Index;
}

// One container shared by threads that read it: each reading is whole and
// its own, whatever the others do meanwhile, a reader held open among them.
TEST(Container, ThreadsThatOnlyReadShareOneContainer) {
  for (const FormatCase& formatCase : Formats) {
    // Named, not bound, so that the lambdas below may take them.
    const std::string& file = formatCase.File;
    const std::vector<Expected>& expected = formatCase.Entries;
    const TempFolder folder;
    dft::Container container = dft::Container::Open(Made(folder, formatCase));
    dft::EntryReader held = container.OpenEntry(container.Find(expected.back().Path));
    char first = 0;
    ASSERT_EQ(held.Read({&first, 1}), 1u) << file;
    std::vector<std::thread> threads;
    std::vector<std::string> wrong(4);
    for (std::size_t thread = 0; thread < wrong.size(); ++thread) {
      threads.emplace_back([&, thread] {
        for (int round = 0; round < 3; ++round) {
          const std::vector<dft::Entry>& entries = container.Entries();
          for (std::size_t i = 0; i < entries.size(); ++i) {
            // Each thread in an order of its own: front to back, or back to front.
            const dft::Entry& entry = entries[thread % 2 == 0 ? i : entries.size() - 1 - i];
            const std::string& wanted = expected[static_cast<std::size_t>(entry.Index)].Bytes;
            if (container.Read(entry) != wanted || Pulled(container, entry) != wanted) wrong[thread] = EntryLabel(entry);
          }
        }
      });
    }
    for (std::thread& thread : threads)
      thread.join();
    for (const std::string& entry : wrong)
      EXPECT_EQ(entry, "") << file;
    std::string rest(1, first);
    char buffer[4096];
    while (const std::size_t count = held.Read(buffer))
      rest.append(buffer, count);
    EXPECT_EQ(rest, expected.back().Bytes) << file;
  }
}

// Every kind is an Error, and every Error a std::exception.
TEST(Container, EveryKindIsAnError) {
  const TempFolder folder;
  try {
    dft::Container::Open((folder / "none").string());
    ADD_FAILURE() << "a missing file was opened";
  } catch (const std::exception& error) {
    EXPECT_NE(dynamic_cast<const dft::Error*>(&error), nullptr);
  }
}

} // namespace

namespace {

// What an extraction told, entry by entry, and when it cancels.
class HeardEvents final : public dft::ExtractEvents {
public:
  void Problem(const dft::Entry& entry, const dft::Problem& problem) override {
    Heard.push_back(dft::EntryLabel(entry) + ": " + problem.Code);
  }
  void Written(const dft::Entry& entry, std::size_t) override {
    if (CancelIn && entry.Path == *CancelIn) cancel_ = true;
  }
  void Done(const dft::Entry& entry, dft::EntryFate fate) override { Fates[dft::EntryLabel(entry)] = fate; }
  bool Cancelled() override { return cancel_; }
  void Stopped(const dft::Entry& entry) override { Heard.push_back(dft::EntryLabel(entry) + ": stopped"); }

  std::optional<std::string> CancelIn; // the entry whose first piece cancels
  std::vector<std::string> Heard;
  std::map<std::string, dft::EntryFate> Fates;

private:
  bool cancel_ = false;
};

// Each format's entries written where and as the tools write them, all of
// them or those the patterns take.
TEST(Extractor, EachFormatWritesWhatTheSelectionTakes) {
  for (const auto& [file, bytes, format, expected] : Formats) {
    const TempFolder folder;
    MakeTree(folder.Path(), {{file, bytes}});
    dft::Container container = dft::Container::Open((folder / file).string());
    Tree everything;
    for (const Expected& entry : expected)
      everything[entry.Path] = entry.Bytes;
    HeardEvents events;
    const dft::ExtractResult all = container.Extract({.Destination = (folder / "all").string()}, events);
    EXPECT_EQ(all.End, dft::ExtractEnd::Walked) << file;
    EXPECT_EQ(all.Counts.Of(dft::EntryFate::Extracted), expected.size()) << file;
    EXPECT_FALSE(all.Counts.Faulty()) << file;
    EXPECT_EQ(events.Fates.size(), expected.size()) << file;
    EXPECT_EQ(TreeContents(folder / "all"), WithFoldersOf(everything)) << file;

    const std::string& last = expected.back().Path;
    dft::Extractor extractor({.Destination = (folder / "one").string(), .Include = {last, "none*"}});
    dft::Walk walk = dft::Walk::Open((folder / file).string());
    dft::ExtractEvents quiet;
    EXPECT_EQ(extractor.Extract(walk, quiet).Counts.Of(dft::EntryFate::Extracted), 1u) << file;
    EXPECT_EQ(TreeContents(folder / "one"), WithFoldersOf({{last, expected.back().Bytes}})) << file;
    EXPECT_EQ(extractor.Chosen().UnmatchedIncludes(), std::vector<std::string>{"none*"}) << file;
  }
}

// A cancel between two pieces drops the file under way and keeps those
// before it; files already there are kept or replaced as asked, and a
// damaged entry's bytes kept or dropped.
TEST(Extractor, CancelsExistingFilesAndDamagedEntriesGoAsAsked) {
  const FormatCase& archive = Formats[0];
  const FlushedStream flushed = ZlibStreamFlushedAfter(Noise.substr(0, 3000), Digits);
  const TempFolder folder;
  MakeTree(
      folder.Path(),
      {{archive.File, archive.Bytes},
       {"broken.arch01",
        MakeArch(OneFolder("d", {ChunkedFile("broken", {DeclaredChunk(flushed.Stream.substr(0, flushed.FlushEnd), 4000)})}))},
       {"out/text/plain.txt", "old"}});
  dft::Container container = dft::Container::Open((folder / archive.File).string());

  HeardEvents cancelling;
  cancelling.CancelIn = "text/noise.bin";
  const dft::ExtractResult cancelled =
      container.Extract({.Destination = (folder / "out").string(), .Existing = dft::ExistingFiles::Kept}, cancelling);
  EXPECT_EQ(cancelled.End, dft::ExtractEnd::Cancelled);
  EXPECT_EQ(cancelling.Heard, std::vector<std::string>{"text/noise.bin: stopped"});
  EXPECT_EQ(cancelled.Counts.Of(dft::EntryFate::Skipped), 1u);
  EXPECT_EQ(TreeContents(folder / "out"), WithFoldersOf({{"text/plain.txt", "old"}, {"text/story.txt", Digits}}));

  container.Extract({.Destination = (folder / "out").string()});
  EXPECT_EQ(TreeContents(folder / "out"),
            WithFoldersOf({{"text/plain.txt", "stored"}, {"text/story.txt", Digits}, {"text/noise.bin", Noise}}));

  dft::Container broken = dft::Container::Open((folder / "broken.arch01").string());
  for (const bool keep : {true, false}) {
    const TempFolder out;
    HeardEvents events;
    const dft::ExtractResult result = broken.Extract({.Destination = out.Path().string(), .KeepDamaged = keep}, events);
    EXPECT_EQ(result.Counts.Of(dft::EntryFate::Damaged), 1u);
    EXPECT_TRUE(result.Counts.Faulty());
    EXPECT_EQ(events.Heard, std::vector<std::string>{"d/broken: damaged-chunk"});
    const Tree expected = keep ? WithFoldersOf({{"d/broken", Noise.substr(0, 3000)}}) : Tree{{"d/", ""}};
    EXPECT_EQ(TreeContents(out.Path()), expected) << keep;
  }
}

} // namespace
