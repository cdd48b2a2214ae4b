#include <gtest/gtest.h>

#include <filesystem>

#include "dft/Container.h"
#include "dft/ContainerWriter.h"
#include "support/FileTree.h"
#include "support/TempFolder.h"
#include "writers/ArchWriter.h"
#include "writers/BundleWriter.h"
#include "writers/SoundBankWriter.h"

// Containers written through the library's public writer: fresh ones in
// each format's one layout, raw copies that keep what an entry holds, and
// every refusal as the kind of dft::Error a caller can tell apart.

namespace {

using namespace testing_support;

const std::string Digits = RepeatedDigits();
const std::string Noise = NoisyBytes(150000); // does not shrink: raw chunks

dft::SoundFacts FactsOf(const SoundFormat& format) {
  return {.FormatTag = format.FormatTag,
          .Channels = format.Channels,
          .SampleRate = format.SampleRate,
          .ByteRate = format.ByteRate,
          .BlockAlign = format.BlockAlign,
          .BitsPerSample = format.BitsPerSample};
}

// Where written differs from the tests' own writer's bytes, which mark the
// bytes no reader looks at with filler: each such byte, written as zero.
std::string DifferenceBeyondFiller(const std::string& written, const std::string& expected, char filler) {
  if (written.size() != expected.size()) return std::to_string(written.size()) + " bytes, not " + std::to_string(expected.size());
  for (std::size_t i = 0; i < written.size(); ++i)
    if (written[i] != expected[i] && !(written[i] == '\0' && expected[i] == filler)) return "at " + std::to_string(i);
  return "";
}

// A fresh bundle and a fresh bank are, byte for byte, what the tests' own
// writers make of the same entries in the formats' plain layout, with zero
// in every byte that no reader looks at.
TEST(ContainerWriter, FreshBundlesAndBanksTakeThePlainLayout) {
  const TempFolder folder;
  WriteFileBytes(folder / "noise.bin", Noise);

  dft::ContainerWriter bundle((folder / "new.bndl").string(), dft::ContainerFormat::Bundle);
  bundle.Add("ui/layout.cfg", "w=640");
  bundle.Add("abcd", ""); // a name of 4 bytes takes 8 in the name table
  bundle.AddFile("big", (folder / "noise.bin").string());
  bundle.Finish();
  EXPECT_EQ(DifferenceBeyondFiller(ReadFileBytes(folder / "new.bndl"),
                                   MakeBundle({.Entries = {{"ui\\layout.cfg", "w=640"}, {"abcd", ""}, {"big", Noise}}}), 'f'),
            "");

  const SoundEntry low{.Data = std::string(24, 'l')};
  const SoundEntry stereo{
      .Data = Digits, .Format = {.Channels = 2, .SampleRate = 44100, .ByteRate = 176400, .BlockAlign = 4, .BitsPerSample = 16}};
  dft::ContainerWriter bank((folder / "new.snd").string(), dft::ContainerFormat::Bank);
  bank.AddSound(FactsOf(low.Format), low.Data);
  bank.AddSound(FactsOf(stereo.Format), stereo.Data);
  bank.Finish();
  EXPECT_EQ(DifferenceBeyondFiller(ReadFileBytes(folder / "new.snd"), MakeSoundBank({.Entries = {low, stereo}}), 'u'), "");
}

// A fresh archive reads back as written, stored or chunked; chunks that do
// not shrink stay raw; the same entries give the same bytes, on any number
// of threads.
TEST(ContainerWriter, FreshArchivesReadBackAsWritten) {
  const TempFolder folder;
  const std::vector<std::pair<std::string, std::string>> written = {
      {"text/a.txt", Digits}, {"top.bin", Noise}, {"text/deep/empty", ""}, {"text/b.txt", "b"}};
  // The files of one folder side by side, folders in the order of their first files.
  const std::vector<std::string> order = {"text/a.txt", "text/b.txt", "top.bin", "text/deep/empty"};
  for (const bool store : {false, true}) {
    const std::string name = store ? "stored.arch01" : "chunked.arch01";
    // On four threads, then on one: the same bytes.
    for (const std::string copy : {"", ".again"}) {
      dft::ContainerWriter writer((folder / (name + copy)).string(), dft::ContainerFormat::Arch01,
                                  {.Store = store, .ChunkSize = 65536, .Level = 9, .Threads = copy.empty() ? 4u : 1u});
      for (const auto& [path, bytes] : written)
        writer.Add(path, bytes);
      writer.Finish();
    }
    EXPECT_EQ(ReadFileBytes(folder / name), ReadFileBytes(folder / (name + ".again"))) << name;

    dft::Container archive = dft::Container::Open((folder / name).string());
    ASSERT_EQ(archive.Entries().size(), order.size()) << name;
    for (const dft::Entry& entry : archive.Entries()) {
      ASSERT_TRUE(entry.Path) << name;
      EXPECT_EQ(*entry.Path, order[static_cast<std::size_t>(entry.Index)]) << name;
      const std::string& bytes =
          std::find_if(written.begin(), written.end(), [&](const auto& file) { return file.first == *entry.Path; })->second;
      EXPECT_EQ(entry.Kind, store ? dft::EntryKind::Stored : dft::EntryKind::Chunked) << name << " " << *entry.Path;
      EXPECT_EQ(archive.Read(entry), bytes) << name << " " << *entry.Path;
      EXPECT_TRUE(archive.Test(entry).empty()) << name << " " << *entry.Path;
      EXPECT_EQ(entry.Offset % 4, 0u) << name << " " << *entry.Path;
      if (store) continue;
      EXPECT_EQ(entry.Chunks, std::max<std::size_t>(1, (bytes.size() + 65535) / 65536)) << *entry.Path;
      if (bytes == Noise) {
        EXPECT_EQ(entry.PackedSize, bytes.size());
      }
      if (bytes == Digits) {
        EXPECT_LT(entry.PackedSize, bytes.size() / 10);
      }
    }
  }
}

// A raw copy keeps an entry's stretch of its container and, in an archive,
// its record's fields, whatever bytes they hold that no reader looks at.
TEST(ContainerWriter, RawCopiesKeepWhatEntriesHold) {
  ArchContents odd =
      OneFolder("d", {StoredFile("plain", "stored bytes"), ChunkedFile("run", {RawChunk("raw!!"), CompressedChunk(Digits, 1)})});
  odd.Filler = 0x5A5A5A5A;
  const struct {
    std::string File;
    std::string Bytes;
    dft::ContainerFormat Format;
  } sources[] = {
      {"odd.arch01", MakeArch(odd), dft::ContainerFormat::Arch01},
      {"odd.bndl", MakeBundle({.Entries = {{"x\\y", "1"}, {"z", Noise}}, .Reserved = 0x77777777}), dft::ContainerFormat::Bundle},
      {"odd.snd", MakeSoundBank({.Entries = {{.Data = std::string(30, 's')}, {.Data = Digits}}, .EntriesAt = 300}),
       dft::ContainerFormat::Bank},
  };
  for (const auto& source : sources) {
    const TempFolder folder;
    WriteFileBytes(folder / source.File, source.Bytes);
    dft::Container from = dft::Container::Open((folder / source.File).string(), source.Format);
    dft::ContainerWriter writer((folder / "copy").string(), source.Format);
    for (const dft::Entry& entry : from.Entries())
      writer.AddRaw(from, entry);
    writer.Finish();

    const std::string copyBytes = ReadFileBytes(folder / "copy");
    dft::Container copy = dft::Container::Open((folder / "copy").string(), source.Format);
    ASSERT_EQ(copy.Entries().size(), from.Entries().size()) << source.File;
    for (std::size_t i = 0; i < from.Entries().size(); ++i) {
      const dft::Entry& was = from.Entries()[i];
      const dft::Entry& now = copy.Entries()[i];
      // A sound is named after its bank.
      if (source.Format != dft::ContainerFormat::Bank) {
        EXPECT_EQ(now.Path, was.Path) << source.File;
      }
      EXPECT_EQ(copy.Read(now), from.Read(was)) << source.File << " " << i;
      // Each stretch of a container made in memory, so of a size_t's size.
      const auto stretch = [](const std::string& bytes, const dft::Entry& entry) {
        return bytes.substr(static_cast<std::size_t>(entry.Offset), static_cast<std::size_t>(*entry.SpanSize));
      };
      EXPECT_EQ(stretch(copyBytes, now), stretch(source.Bytes, was)) << source.File << " " << i;
    }
    if (source.Format == dft::ContainerFormat::Arch01) {
      // The records past their name's and data's places: 24 bytes each,
      // right behind the pool, which holds the same names.
      const auto records = [](const std::string& archive) {
        const std::size_t pool = static_cast<unsigned char>(archive[8]);
        std::string fields;
        for (std::size_t record = 0; record < 2; ++record)
          fields += archive.substr(48 + pool + record * 32 + 8, 24);
        return fields;
      };
      EXPECT_EQ(records(copyBytes), records(source.Bytes));
    }
  }
}

// What cannot be written raises the kind a caller can tell apart, and
// leaves nothing where the container was to be.
// Files are read ahead of a bundle's writer on several threads, in batches:
// a bundle of more files than a batch holds, of every size, is the same on
// any number of threads, and a file that cannot be read fails the bundle in
// the words the one-thread writer uses, naming the first such file in the
// bundle's order.
TEST(ContainerWriter, BundlesOfManyFilesAreTheSameOnAnyNumberOfThreads) {
  const TempFolder folder;
  std::vector<BundleEntry> expected;
  for (int i = 0; i < 1300; ++i) {
    const std::string name = "f" + std::to_string(i);
    std::string bytes = i % 500 == 7 ? NoisyBytes(static_cast<std::size_t>(1500000 + i))
                                     : Digits.substr(0, static_cast<std::size_t>(i * 37 % 5000));
    WriteFileBytes(folder / name, bytes);
    expected.push_back({name, std::move(bytes)});
  }
  const auto write = [&](unsigned threads, const std::vector<std::string>& missing) {
    dft::ContainerWriter writer((folder / "out.bndl").string(), dft::ContainerFormat::Bundle, {.Threads = threads});
    for (const BundleEntry& entry : expected)
      writer.AddFile(entry.Name, (folder / entry.Name).string());
    for (const std::string& name : missing)
      writer.AddFile(name, (folder / name).string());
    writer.Finish();
  };
  const std::string oracle = MakeBundle({.Entries = expected});
  for (const unsigned threads : {1u, 2u, 5u}) {
    write(threads, {});
    EXPECT_EQ(DifferenceBeyondFiller(ReadFileBytes(folder / "out.bndl"), oracle, 'f'), "") << threads << " threads";
  }

  std::filesystem::remove(folder / "out.bndl");
  std::vector<std::string> messages;
  for (const unsigned threads : {1u, 3u}) {
    try {
      write(threads, {"gone-first", "gone-second"});
      ADD_FAILURE() << "written on " << threads << " threads";
    } catch (const dft::CannotOpen& error) {
      messages.push_back(error.what());
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "out.bndl"));
  }
  ASSERT_EQ(messages.size(), 2U);
  EXPECT_EQ(messages[0], messages[1]);
  EXPECT_NE(messages[0].find("gone-first"), std::string::npos) << messages[0];
}

TEST(ContainerWriter, WhatCannotBeWrittenRaisesItsKindAndLeavesNothing) {
  const TempFolder folder;
  const std::string out = (folder / "out").string();
  using Writing = std::function<void(dft::ContainerWriter&)>;
  const struct {
    std::string What;
    dft::ContainerFormat Format;
    Writing Write;
    std::string Kind;
  } cases[] = {
      {"a sound of 23 bytes", dft::ContainerFormat::Bank, [](dft::ContainerWriter& w) { w.AddSound({}, std::string(23, 's')); },
       "usage"},
      {"a name with a backslash", dft::ContainerFormat::Arch01, [](dft::ContainerWriter& w) { w.Add("a\\b", "x"); }, "usage"},
      {"a folder without a file name", dft::ContainerFormat::Arch01, [](dft::ContainerWriter& w) { w.Add("d/", "x"); }, "usage"},
      {"an empty bundle name", dft::ContainerFormat::Bundle, [](dft::ContainerWriter& w) { w.Add("", "x"); }, "usage"},
      {"a .. part", dft::ContainerFormat::Bundle, [](dft::ContainerWriter& w) { w.Add("a/../b", "x"); }, "usage"},
      {"an empty part", dft::ContainerFormat::Arch01, [](dft::ContainerWriter& w) { w.Add("/a", "x"); }, "usage"},
      {"a named entry in a bank", dft::ContainerFormat::Bank, [](dft::ContainerWriter& w) { w.Add("a", "x"); }, "usage"},
      {"a missing file to pack", dft::ContainerFormat::Bundle,
       [&](dft::ContainerWriter& w) { w.AddFile("a", (folder / "missing").string()); }, "io"},
  };
  for (const auto& c : cases) {
    try {
      dft::ContainerWriter writer(out, c.Format);
      c.Write(writer);
      writer.Finish();
      ADD_FAILURE() << c.What << ": written";
    } catch (const dft::Error& error) {
      EXPECT_EQ(error.Code(), c.Kind) << c.What << ": " << error.what();
      const bool rightKind = c.Kind == "usage" ? dynamic_cast<const dft::UsageError*>(&error) != nullptr
                                               : dynamic_cast<const dft::CannotOpen*>(&error) != nullptr;
      EXPECT_TRUE(rightKind) << c.What;
    }
    EXPECT_FALSE(std::filesystem::exists(out)) << c.What;
  }
  WriteFileBytes(folder / "file", "");
  dft::ContainerWriter nowhere((folder / "file" / "out").string(), dft::ContainerFormat::Bundle);
  nowhere.Add("a", "1");
  EXPECT_THROW(nowhere.Finish(), dft::WriteFailed);
}

} // namespace
