#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dft/Container.h"
#include "dft/Repack.h"
#include "support/FileTree.h"
#include "support/RepackPlans.h"
#include "support/TempFolder.h"
#include "writers/ArchWriter.h"
#include "writers/BundleWriter.h"

// Bundles repacked like a template through the public API: what nobody
// changed comes back byte for byte, the bytes no reader looks at included
// (reserved fields, the names' filler, the table's bytes after its last
// name, the skipped table, whatever follows the last entry); an edited file
// changes its own entry alone, under its template header; an added file goes
// at the end, yet ahead of a last entry that ends the walk; a dropped file
// takes its name's slot with it. A template whose layout cannot take what is
// asked, or that changed since it was listed, is refused with nothing
// written.

namespace {

using namespace testing_support;
using namespace std::string_literals;

const std::string Digits = RepeatedDigits();
constexpr std::uint32_t Junk = 0x5A5A5A5A;
const std::string TableTail = "tail";
const std::string Trailer = std::string("after the last entry\x01\x02", 22);

// The template's entries: a name of 4 bytes takes 8 in the table, and one
// entry is empty.
const std::vector<BundleEntry> Four = {
    {"readme.txt", "hello"}, {"data\\level1.bin", Digits}, {"abcd", ""}, {"ui\\x.cfg", "w=640"}};

// A bundle of the entries with junk wherever no reader looks: the reserved
// fields, the names' filler ('f'), bytes after the last name, a skipped
// table, and bytes after the last entry.
std::string JunkyBundle(const std::vector<BundleEntry>& entries, std::string table, std::uint32_t count) {
  return MakeBundle({.Entries = entries, .SkipCount = 3, .Reserved = Junk, .EntryCount = count, .NameTable = std::move(table)}) +
         Trailer;
}
std::string JunkyBundle(const std::vector<BundleEntry>& entries) {
  return JunkyBundle(entries, BundleNameTable(entries) + TableTail, static_cast<std::uint32_t>(entries.size()));
}

std::vector<BundleEntry> Without(std::vector<BundleEntry> entries, std::size_t index) {
  entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
  return entries;
}

using TreeChange = std::function<void(const std::filesystem::path& tree)>;
const TreeChange NoChange = [](const std::filesystem::path&) {};

struct Repacked {
  std::string Steps;
  std::string Bytes;
};

// The template written at folder/like.bndl, extracted below folder/tree,
// the tree changed, and the tree repacked like the template at
// folder/out.bndl.
Repacked RepackLike(const TempFolder& folder, const std::string& templateBytes, const TreeChange& change,
                    bool keepMissing = false) {
  WriteFileBytes(folder / "like.bndl", templateBytes);
  dft::Container like = dft::Container::Open((folder / "like.bndl").string());
  like.Extract({.Destination = (folder / "tree").string()});
  change(folder / "tree");
  const auto plan = dft::PlanRepack(like, FilesBelow(folder / "tree"), keepMissing);
  dft::WriteRepack(like, plan, (folder / "out.bndl").string());
  return {StepsOf(plan), ReadFileBytes(folder / "out.bndl")};
}

// The bytes of the entry's stretch of the bundle, as far as it holds them.
std::string StretchIn(const std::string& bundle, const dft::Entry& entry) {
  return bundle.substr(static_cast<std::size_t>(entry.Offset), static_cast<std::size_t>(entry.SpanSize.value_or(8)));
}

// Templates with every kind of byte no reader looks at, and names that the
// folder cannot hold, repacked from their own extraction: the same bytes.
TEST(RepackBundle, AnUnchangedTreeGivesTheTemplatesBytes) {
  const struct {
    std::string What;
    std::string Bytes;
    std::string Steps;
  } cases[] = {
      {"a plain bundle", MakeBundle({.Entries = Four}), "copy copy copy copy"},
      {"junk wherever no reader looks", JunkyBundle(Four), "copy copy copy copy"},
      // The first of two entries of a path is hidden by the second; a name
      // with a .. part is refused by extraction.
      {"names the folder cannot hold", JunkyBundle({{"dup", "first"}, {"..\\up", "u"}, {"dup", "second"}}), "keep keep copy"},
      // The last name's zero byte is the table's last byte: its filler lies
      // in the skipped table.
      {"a table ending inside a name's filler", JunkyBundle({{"ab", "1"}, {"xyz9", "2"}}, "ab\0fxyz9\0"s, 2), "copy copy"},
      // No entry counted: the table, the skipped table and the rest are
      // looked at by no reader.
      {"no entries", JunkyBundle({}, "old\0name"s, 0), ""},
      {"names but no entry count", MakeBundle({.Entries = {{"a", "1"}}, .EntryCount = 0}) + Trailer, ""},
  };
  for (const auto& c : cases) {
    const TempFolder folder;
    const Repacked repacked = RepackLike(folder, c.Bytes, NoChange);
    EXPECT_EQ(repacked.Steps, c.Steps) << c.What;
    EXPECT_EQ(repacked.Bytes, c.Bytes) << c.What;
  }
}

// The template itself may be the output: the repack reads it whole before
// the new one takes its place.
TEST(RepackBundle, ATemplateRepackedOverItselfKeepsItsBytes) {
  const TempFolder folder;
  const std::string bytes = JunkyBundle(Four);
  WriteFileBytes(folder / "like.bndl", bytes);
  dft::Container like = dft::Container::Open((folder / "like.bndl").string());
  like.Extract({.Destination = (folder / "tree").string()});
  const auto plan = dft::PlanRepack(like, FilesBelow(folder / "tree"), false);
  dft::WriteRepack(like, plan, (folder / "like.bndl").string());
  EXPECT_EQ(ReadFileBytes(folder / "like.bndl"), bytes);
}

// An edited file is packed anew under its template header, junk and all,
// with its new size; every other entry's stretch, the tables and the
// trailer stay as they were.
TEST(RepackBundle, AnEditedFileChangesOnlyItsOwnEntry) {
  const struct {
    std::string What;
    std::string Bytes;
  } edits[] = {
      {"the same size", std::string(Digits.size(), 'e')},
      {"larger", Digits + Digits},
      {"empty", ""},
  };
  const std::string original = JunkyBundle(Four);
  for (const auto& edit : edits) {
    const TempFolder folder;
    const Repacked repacked = RepackLike(
        folder, original, [&](const std::filesystem::path& tree) { WriteFileBytes(tree / "data" / "level1.bin", edit.Bytes); });
    EXPECT_EQ(repacked.Steps, "copy pack copy copy") << edit.What;
    std::vector<BundleEntry> edited = Four;
    edited[1].Data = edit.Bytes;
    EXPECT_EQ(repacked.Bytes, JunkyBundle(edited)) << edit.What;

    dft::Container was = dft::Container::Open((folder / "like.bndl").string());
    dft::Container now = dft::Container::Open((folder / "out.bndl").string());
    ASSERT_EQ(now.Entries().size(), was.Entries().size()) << edit.What;
    for (std::size_t i = 0; i < now.Entries().size(); ++i) {
      const dft::Entry& entry = now.Entries()[i];
      EXPECT_EQ(entry.Path, was.Entries()[i].Path) << edit.What << " " << i;
      if (i == 1) {
        EXPECT_EQ(now.Read(entry), edit.Bytes) << edit.What;
        EXPECT_EQ(repacked.Bytes.substr(static_cast<std::size_t>(entry.Offset), 4), std::string(4, '\x5A')) << edit.What;
      } else {
        EXPECT_EQ(StretchIn(repacked.Bytes, entry), StretchIn(original, was.Entries()[i])) << edit.What << " " << i;
      }
    }
  }
}

// An added file goes after the template's entries, under a fresh header
// and a fresh slot of zero filler, between the template's last slot and the
// bytes after it; the trailer follows it.
TEST(RepackBundle, AnAddedFileGoesAtTheEnd) {
  const TempFolder folder;
  const Repacked repacked = RepackLike(folder, JunkyBundle(Four), [](const std::filesystem::path& tree) {
    WriteFileBytes(tree / "new" / "file.txt", "added bytes");
  });
  EXPECT_EQ(repacked.Steps, "copy copy copy copy add");
  const std::string table = BundleNameTable(Four) + ZeroFilledNameSlot("new\\file.txt") + TableTail;
  const std::string expected =
      MakeBundle({.Entries = Four, .SkipCount = 3, .Reserved = Junk, .EntryCount = 5, .NameTable = table}) +
      BundleEntryBytes("added bytes") + Trailer;
  EXPECT_EQ(repacked.Bytes, expected);

  dft::Container now = dft::Container::Open((folder / "out.bndl").string());
  ASSERT_EQ(now.Entries().size(), 5u);
  EXPECT_EQ(now.Read(now.Find("new/file.txt")), "added bytes");
  EXPECT_EQ(now.Read(now.Find("abcd")), "");
}

// A file missing from the tree drops its entry and its name's slot, the
// other slots' filler kept; with keepMissing, the entry stays as it was.
TEST(RepackBundle, AMissingFileDropsItsEntryUnlessKept) {
  const auto removing = [](std::vector<std::string> files) {
    return [files](const std::filesystem::path& tree) {
      for (const std::string& file : files)
        std::filesystem::remove(tree / file);
    };
  };
  const std::string original = JunkyBundle(Four);
  const struct {
    std::string What;
    TreeChange Change;
    bool KeepMissing;
    std::string Steps;
    std::string Expected;
  } cases[] = {
      {"the first", removing({"readme.txt"}), false, "drop copy copy copy", JunkyBundle(Without(Four, 0))},
      {"the empty one", removing({"abcd"}), false, "copy copy drop copy", JunkyBundle(Without(Four, 2))},
      {"the last", removing({"ui/x.cfg"}), false, "copy copy copy drop", JunkyBundle(Without(Four, 3))},
      {"all", removing({"readme.txt", "data/level1.bin", "abcd", "ui/x.cfg"}), false, "drop drop drop drop", JunkyBundle({})},
      {"two, kept", removing({"readme.txt", "ui/x.cfg"}), true, "keep copy copy keep", original},
  };
  for (const auto& c : cases) {
    const TempFolder folder;
    const Repacked repacked = RepackLike(folder, original, c.Change, c.KeepMissing);
    EXPECT_EQ(repacked.Steps, c.Steps) << c.What;
    EXPECT_EQ(repacked.Bytes, c.Expected) << c.What;
  }
}

// A table that ends inside its last name's filler: a slot added after that
// name is put where the reader looks for it, the filler between them zero.
TEST(RepackBundle, ASlotAfterANameCutByTheTablesEndIsWhereTheReaderLooks) {
  const TempFolder folder;
  const std::vector<BundleEntry> two = {{"ab", "1"}, {"xyz9", "2"}};
  const Repacked repacked = RepackLike(folder, JunkyBundle(two, "ab\0fxyz9\0"s, 2),
                                       [](const std::filesystem::path& tree) { WriteFileBytes(tree / "n", "new"); });
  EXPECT_EQ(repacked.Steps, "copy copy add");
  const std::string table = "ab\0fxyz9\0\0\0\0"s + ZeroFilledNameSlot("n");
  EXPECT_EQ(repacked.Bytes, MakeBundle({.Entries = two, .SkipCount = 3, .Reserved = Junk, .EntryCount = 3, .NameTable = table}) +
                                BundleEntryBytes("new") + Trailer);
  dft::Container now = dft::Container::Open((folder / "out.bndl").string());
  EXPECT_EQ(now.Read(now.Find("n")), "new");
  EXPECT_EQ(now.Read(now.Find("xyz9")), "2");
}

// A template with no entry to walk takes an added file right after its
// skipped table, its slot ahead of the table's old bytes.
TEST(RepackBundle, AFileAddedToABundleWithoutEntriesComesFirst) {
  const TempFolder folder;
  const Repacked repacked = RepackLike(folder, JunkyBundle({}, "old\0name"s, 0),
                                       [](const std::filesystem::path& tree) { WriteFileBytes(tree / "a" / "b", "new"); });
  EXPECT_EQ(repacked.Steps, "add");
  EXPECT_EQ(repacked.Bytes,
            JunkyBundle({}, ZeroFilledNameSlot("a\\b") + "old\0name"s, 1).insert(24 + 12 + 12, BundleEntryBytes("new")));
  dft::Container now = dft::Container::Open((folder / "out.bndl").string());
  ASSERT_EQ(now.Entries().size(), 1u);
  EXPECT_EQ(now.Read(now.Entries()[0]), "new");
}

// The last entry of a walk that ends early, cut short or with no name,
// stays last: added files go ahead of it, in the name table too, so that
// its declared size does not swallow them and its missing name does not
// shift theirs. What follows it stays.
TEST(RepackBundle, AnEntryThatEndsTheWalkStaysLast) {
  const std::vector<BundleEntry> two = {{"one", "1111"}, {"two", "22"}};
  const BundleEntry last{"last.bin", Digits};
  const std::string twoAndLast = MakeBundle({.Entries = {two[0], two[1], last}, .SkipCount = 3, .Reserved = Junk});
  const std::string cutShort = twoAndLast.substr(0, twoAndLast.size() - 100);
  const std::string lastCut = BundleEntryBytes(last.Data, Junk).substr(0, last.Data.size() + 8 - 100);
  // Three entries counted, two names in the table, bytes after the third.
  const std::string nameless = JunkyBundle({two[0], two[1], last}, BundleNameTable(two) + TableTail, 3);
  const auto adding = [](const std::filesystem::path& tree) { WriteFileBytes(tree / "added", "new"); };
  const auto ahead = [&two](const std::string& table, const std::string& lastBytes, const std::string& after) {
    return MakeBundle({.Entries = two, .SkipCount = 3, .Reserved = Junk, .EntryCount = 4, .NameTable = table}) +
           BundleEntryBytes("new") + lastBytes + after;
  };
  const struct {
    std::string What;
    std::string Bytes;
    TreeChange Change;
    std::string Steps;
    std::string Expected;
  } cases[] = {
      {"cut short, unchanged", cutShort, NoChange, "copy copy keep", cutShort},
      {"nameless, unchanged", nameless, NoChange, "copy copy keep", nameless},
      {"cut short, a file added", cutShort, adding, "copy copy keep add",
       ahead(BundleNameTable(two) + ZeroFilledNameSlot("added") + BundleNameTable({last}), lastCut, "")},
      {"nameless, a file added", nameless, adding, "copy copy keep add",
       ahead(BundleNameTable(two) + ZeroFilledNameSlot("added") + TableTail, BundleEntryBytes(last.Data, Junk), Trailer)},
      // Packed anew, the cut-short entry is whole.
      {"cut short, its file edited", cutShort,
       [](const std::filesystem::path& tree) { WriteFileBytes(tree / "last.bin", "whole"); }, "copy copy pack",
       MakeBundle({.Entries = {two[0], two[1], {"last.bin", "whole"}}, .SkipCount = 3, .Reserved = Junk})},
  };
  for (const auto& c : cases) {
    const TempFolder folder;
    const Repacked repacked = RepackLike(folder, c.Bytes, c.Change);
    EXPECT_EQ(repacked.Steps, c.Steps) << c.What;
    EXPECT_EQ(repacked.Bytes, c.Expected) << c.What;
  }

  // The added file reads back, and the walk still ends at the last entry.
  const TempFolder folder;
  RepackLike(folder, cutShort, adding);
  dft::Container now = dft::Container::Open((folder / "out.bndl").string());
  ASSERT_EQ(now.Entries().size(), 4u);
  EXPECT_EQ(now.Read(now.Find("added")), "new");
  EXPECT_EQ(now.Entries()[3].Path, "last.bin");
  EXPECT_FALSE(now.Entries()[3].Problems.empty());
}

// What the template cannot take, and a template that changed since it was
// listed, are refused as their kinds, and nothing is written.
TEST(RepackBundle, WhatCannotBeKeptIsRefusedWithNothingWritten) {
  // The skipped table runs past the end: its one entry holds nothing.
  const std::string skipPastEnd = MakeBundle({.Entries = {{"a", "1"}}, .SkipCount = 100}).substr(0, 24 + 4 + 40);
  struct Case {
    std::string What;
    std::string Bytes;
    TreeChange Change;
    std::string Code;
  };
  std::vector<Case> cases{{"a file added after a skipped table cut short", skipPastEnd,
                           [](const std::filesystem::path& tree) { WriteFileBytes(tree / "b", "2"); }, "not-a-template"}};
#ifndef _WIN32
  // Where a file's name may hold a backslash, which Windows takes for a
  // separator.
  cases.push_back({"a name with a backslash", JunkyBundle(Four),
                   [](const std::filesystem::path& tree) { WriteFileBytes(tree / "back\\slash", "2"); }, "usage"});
#endif
  for (const auto& c : cases) {
    const TempFolder folder;
    try {
      RepackLike(folder, c.Bytes, c.Change);
      ADD_FAILURE() << c.What << ": written";
    } catch (const dft::Error& error) {
      EXPECT_EQ(error.Code(), c.Code) << c.What << ": " << error.what();
      const bool rightKind = c.Code == "usage" ? dynamic_cast<const dft::UsageError*>(&error) != nullptr
                                               : dynamic_cast<const dft::CannotOpen*>(&error) != nullptr;
      EXPECT_TRUE(rightKind) << c.What << ": " << error.what();
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "out.bndl")) << c.What;
  }

  // Unchanged, the same template comes back as it is.
  {
    const TempFolder folder;
    EXPECT_EQ(RepackLike(folder, skipPastEnd, NoChange).Bytes, skipPastEnd);
  }

  // Listed and planned with a file edited, then written over with entries
  // of other sizes: the listing no longer says where its entries lie.
  const TempFolder folder;
  WriteFileBytes(folder / "like.bndl", JunkyBundle(Four));
  dft::Container like = dft::Container::Open((folder / "like.bndl").string());
  like.Extract({.Destination = (folder / "tree").string()});
  WriteFileBytes(folder / "tree" / "abcd", "edited");
  const auto plan = dft::PlanRepack(like, FilesBelow(folder / "tree"), false);
  WriteFileBytes(folder / "like.bndl", JunkyBundle({{"readme.txt", "other size"}, {"b", ""}}));
  try {
    dft::WriteRepack(like, plan, (folder / "out.bndl").string());
    ADD_FAILURE() << "written";
  } catch (const dft::CannotOpen& error) {
    EXPECT_EQ(error.Code(), "changed") << error.what();
  }
  EXPECT_FALSE(std::filesystem::exists(folder / "out.bndl"));
}

} // namespace
