// Writes the seed corpora of the fuzz targets, one folder per target, from
// the same writers the tests use.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <zlib.h>

#include "arch01/CraftedStreams.h"
#include "writers/ArchWriter.h"
#include "writers/BundleWriter.h"
#include "writers/SoundBankWriter.h"

namespace {

void WriteSeeds(const std::filesystem::path& folder, const std::vector<std::string>& seeds) {
  std::filesystem::create_directories(folder);
  for (std::size_t i = 0; i < seeds.size(); ++i) {
    std::ofstream(folder / ("seed" + std::to_string(i)), std::ios::binary)
        .write(seeds[i].data(), static_cast<std::streamsize>(seeds[i].size()));
  }
}

std::vector<std::string> BundleSeeds() {
  using testing_support::MakeBundle;
  return {
      MakeBundle({.Entries = {{"a", "abc"}, {"dir\\b.txt", ""}}, .SkipCount = 1}),
      MakeBundle({.Entries = {{"one\\two\\three", std::string(300, 'x')}, {"one\\two\\three", "y"}}}),
      MakeBundle({.Entries = {{"..\\up", "1"}}}),
      MakeBundle({.Entries = {{"x", "1"}}, .EntryCount = 0}),
  };
}

std::vector<std::string> SoundBankSeeds() {
  using testing_support::MakeSoundBank;
  return {
      MakeSoundBank({.Entries = {{.Data = std::string(24, 'a')}, {.Data = std::string(101, 'b')}}}),
      MakeSoundBank({.Entries = {{.Data = std::string(30, 'c')}}, .EntriesAt = 300}),
      MakeSoundBank({.Entries = {{.Data = std::string(24, 'd')}}, .EntriesAt = 0}),
      MakeSoundBank({.Entries = {}, .EntryCount = 0}),
  };
}

// Contents and zlib streams that both inflation seed sets use: good ones,
// faulty ones, and one that yields far more than any small declaration.
struct SampleStreams {
  std::string Digits;  // 1000 bytes that deflate shrinks well
  std::string Noise;   // 3000 bytes that it hardly shrinks
  std::string Damaged; // Noise, then a block of the reserved type
  std::string Cut;     // Noise's part of a stream of Noise and Digits
  std::string WrongCheck;
  std::string WithDictionary; // asks for Noise as its preset dictionary
  std::string Large;          // 4 MiB from about 4 KiB
};

SampleStreams MakeSampleStreams() {
  using namespace testing_support;
  SampleStreams streams;
  for (int i = 0; i < 100; ++i)
    streams.Digits += "0123456789";
  streams.Noise = NoisyBytes(3000);
  const FlushedStream flushed = ZlibStreamFlushedAfter(streams.Noise, streams.Digits);
  streams.Damaged = flushed.Stream;
  streams.Damaged[flushed.FlushEnd] = '\xFF'; // the next block's header names the reserved block type
  streams.Cut = flushed.Stream.substr(0, flushed.FlushEnd);
  streams.WrongCheck = ZlibStream(streams.Noise + streams.Digits);
  streams.WrongCheck.back() = static_cast<char>(streams.WrongCheck.back() ^ 1);
  streams.WithDictionary = ZlibStreamWithDictionary(streams.Digits, streams.Noise);
  streams.Large = ZlibStream(LongRuns(4u << 20), 9);
  return streams;
}

std::vector<std::string> ArchSeeds(const SampleStreams& streams) {
  using namespace testing_support;
  const std::string& digits = streams.Digits;
  const auto chunk = [](const std::string& data, std::int32_t unpacked) {
    return ArchChunk{static_cast<std::int32_t>(data.size()), unpacked, data};
  };
  const auto chunked = [](const std::string& name, const std::vector<ArchChunk>& chunks) {
    return ArchFileRecord{.Name = name, .PackMethod = 9, .Data = ChunkRun(chunks)};
  };
  const auto oneFolder = [](std::vector<ArchFileRecord> files) {
    return MakeArch({.Folders = {{.Name = "d", .Files = std::move(files)}}});
  };
  return {
      MakeArch({.Folders = {{.Name = "a\\b",
                             .Files = {{.Name = "stored", .PackMethod = 0, .Data = "abc"},
                                       chunked("two", {CompressedChunk(std::string(64, 'a'), 1), RawChunk("rawdata")})}},
                            {.Name = "empty"},
                            {.Name = "", .Files = {{.Name = "skipped", .PackMethod = 8, .Data = "x"}}}},
                .Unclaimed = {{.Name = "never", .PackMethod = 0, .Data = "y"}},
                .Gap = "gap"}),
      oneFolder({chunked("levels", {CompressedChunk(digits, 0), CompressedChunk(streams.Noise, 6), CompressedChunk(digits, 9)}),
                 {.Name = "one of two", .PackMethod = 9, .Data = ChunkRun({RawChunk("1"), RawChunk("2")}), .ChunkRunSize = 0}}),
      oneFolder({chunked("declared wrong", {chunk(ZlibStream(digits), 10), chunk(ZlibStream(digits), 100000)}),
                 chunked("declared far beyond", {chunk(ZlibStream(digits), 0x7FFFFFF0)}),
                 chunked("far larger than declared", {chunk(streams.Large, 10)})}),
      oneFolder({chunked("damaged", {chunk(streams.Damaged, 4000), RawChunk("+raw")}), chunked("cut", {chunk(streams.Cut, 4000)}),
                 chunked("dictionary", {chunk(streams.WithDictionary, 1000)}), chunked("not zlib", {chunk("not zlib", 100)})}),
      oneFolder({{.Name = "..\\up", .PackMethod = 0, .Data = "1"}}),
      oneFolder({{.Name = "f", .PackMethod = 0, .Data = "1", .StoredSize = -1}}),
      oneFolder({chunked("f", {{4, -4, "abcd"}})}),
      oneFolder({{.Name = "f", .PackMethod = 0, .Data = "1", .NameOffset = 0x10000}}),
      MakeArch({.Folders = {{.Name = "d", .Files = {{.Name = "f", .PackMethod = 0, .Data = "1"}}, .FileCount = 3}}}),
      MakeArch({}),
  };
}

// A declared size, little-endian, then the chunk's data.
std::string InflateSeed(std::uint32_t declaredSize, const std::string& data) {
  std::string seed;
  for (int shift = 0; shift < 32; shift += 8)
    seed += static_cast<char>(declaredSize >> shift);
  return seed + data;
}

std::vector<std::string> InflateSeeds(const SampleStreams& streams) {
  using testing_support::ZlibStream;
  const std::string& digits = streams.Digits;
  std::vector<std::string> seeds;
  for (const int level : {0, 1, 6, 9})
    seeds.push_back(InflateSeed(4000, ZlibStream(streams.Noise + digits, level)));
  for (const int strategy : {Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED})
    seeds.push_back(InflateSeed(1000, ZlibStream(digits, 6, strategy)));
  for (const std::uint32_t room : {0u, 100u, 0x7FFFFFFFu})
    seeds.push_back(InflateSeed(room, ZlibStream(digits) + "ppp"));
  for (const std::string* faulty : {&streams.Damaged, &streams.Cut, &streams.WrongCheck})
    seeds.push_back(InflateSeed(4000, *faulty));
  seeds.push_back(InflateSeed(10, streams.Large));
  seeds.push_back(InflateSeed(1000, streams.WithDictionary));
  seeds.push_back(InflateSeed(100, "not zlib"));
  seeds.push_back(InflateSeed(0, ""));
  return seeds;
}

// The differential target's seeds: the chunk inflation's seeds with their
// data left as it is (touch-up 0) and with the header's check bits and the
// check value made right (3), and the streams written bit by bit.
std::vector<std::string> DifferentialSeeds(const std::vector<std::string>& inflateSeeds) {
  std::vector<std::string> seeds;
  for (const std::string& seed : inflateSeeds) {
    for (const char touchUp : {'\0', '\3'})
      seeds.push_back(seed.substr(0, 4) + touchUp + seed.substr(4));
  }
  using namespace testing_support;
  for (const auto& streams : {StreamsOnlyLibdeflateTakes(), StreamsOfEveryBlockType()}) {
    for (const CraftedStream& stream : streams)
      seeds.push_back(InflateSeed(static_cast<std::uint32_t>(stream.Content.size()), std::string(1, '\0') + stream.Stream));
  }
  return seeds;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-fuzz-seeds FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  WriteSeeds(folder / "fuzz_extract_bundle_file", BundleSeeds());
  WriteSeeds(folder / "fuzz_extract_sound_bank", SoundBankSeeds());
  const SampleStreams streams = MakeSampleStreams();
  WriteSeeds(folder / "fuzz_extract_arch_file", ArchSeeds(streams));
  const auto inflateSeeds = InflateSeeds(streams);
  WriteSeeds(folder / "fuzz_inflate_chunk", inflateSeeds);
  WriteSeeds(folder / "fuzz_inflate_differential", DifferentialSeeds(inflateSeeds));
  return 0;
}
