// Writes the seed corpora of the fuzz targets, one folder per target, from
// the same writers the tests use.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <zlib.h>

#include "writers/ArchWriter.h"
#include "writers/BundleWriter.h"
#include "writers/CraftedStreams.h"
#include "writers/DamagedStreams.h"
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
// damaged ones, and one that yields far more than any small declaration.
struct SampleStreams {
  std::string Digits = testing_support::RepeatedDigits(); // 1000 bytes that deflate shrinks well
  std::string Noise = testing_support::NoisyBytes(3000);  // 3000 bytes that it hardly shrinks
  std::vector<testing_support::DamagedStream> Damaged = testing_support::DamagedStreams(Noise, Digits);
  std::string Large = testing_support::ZlibStream(testing_support::LongRuns(4u << 20), 9); // 4 MiB from about 4 KiB
};

std::vector<std::string> ArchSeeds(const SampleStreams& streams) {
  using namespace testing_support;
  const std::string& digits = streams.Digits;
  const auto oneFolder = [](std::vector<ArchFileRecord> files) { return MakeArch(OneFolder("d", std::move(files))); };
  std::vector<ArchFileRecord> damaged;
  for (const DamagedStream& stream : streams.Damaged)
    damaged.push_back(ChunkedFile(stream.What, {DeclaredChunk(stream.Stream, 4000), RawChunk("+raw")}));
  return {
      MakeArch({.Folders = {{.Name = "a\\b",
                             .Files = {StoredFile("stored", "abc"),
                                       ChunkedFile("two", {CompressedChunk(std::string(64, 'a'), 1), RawChunk("rawdata")})}},
                            {.Name = "empty"},
                            {.Name = "", .Files = {{.Name = "skipped", .PackMethod = 8, .Data = "x"}}}},
                .Unclaimed = {StoredFile("never", "y")},
                .Gap = "gap"}),
      oneFolder(
          {ChunkedFile("levels", {CompressedChunk(digits, 0), CompressedChunk(streams.Noise, 6), CompressedChunk(digits, 9)}),
           ChunkedFile("one of two", {RawChunk("1"), RawChunk("2")}, 0)}),
      oneFolder(
          {ChunkedFile("declared wrong", {DeclaredChunk(ZlibStream(digits), 10), DeclaredChunk(ZlibStream(digits), 100000)}),
           ChunkedFile("declared far beyond", {DeclaredChunk(ZlibStream(digits), 0x7FFFFFF0)}),
           ChunkedFile("far larger than declared", {DeclaredChunk(streams.Large, 10)})}),
      oneFolder(damaged),
      oneFolder({StoredFile("..\\up", "1")}),
      oneFolder({{.Name = "f", .PackMethod = 0, .Data = "1", .StoredSize = -1}}),
      oneFolder({ChunkedFile("f", {{4, -4, "abcd"}})}),
      oneFolder({{.Name = "f", .PackMethod = 0, .Data = "1", .NameOffset = 0x10000}}),
      MakeArch({.Folders = {{.Name = "d", .Files = {StoredFile("f", "1")}, .FileCount = 3}}}),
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
  for (const auto& damaged : streams.Damaged)
    seeds.push_back(InflateSeed(4000, damaged.Stream));
  seeds.push_back(InflateSeed(10, streams.Large));
  return seeds;
}

// Recipes for streams of blocks (see AssembledStream): bytes of a linear
// congruential sequence, of several lengths.
std::vector<std::string> Recipes() {
  std::vector<std::string> recipes;
  std::uint32_t state = 2024;
  for (const std::size_t size : {16, 64, 256, 1024, 4096, 16384}) {
    for (int variant = 0; variant < 3; ++variant) {
      std::string recipe(size, '\0');
      for (char& byte : recipe) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 24);
      }
      recipes.push_back(std::move(recipe));
    }
  }
  return recipes;
}

// Streams that zlib writes of several blocks of every type: flushes between
// parts, and levels and strategies changed between them.
std::vector<std::pair<std::string, std::string>> StreamsOfSeveralBlocks(const SampleStreams& streams) {
  using testing_support::DeflatedPart;
  const std::string& digits = streams.Digits;
  const std::string noise = testing_support::NoisyBytes(40000), runs = testing_support::LongRuns(100000);
  const std::vector<std::vector<DeflatedPart>> cases = {
      {{noise, 6}},
      {{noise, 1}, {digits, 0}, {digits, 6, Z_FIXED}, {streams.Noise, 9}, {runs, 6, Z_RLE}},
      {{digits, 6, 0, Z_FULL_FLUSH},
       {streams.Noise, 6, 0, Z_SYNC_FLUSH},
       {digits, 6, 0, Z_PARTIAL_FLUSH},
       {digits, 6, 0, Z_BLOCK},
       {streams.Noise}},
      {{streams.Noise, 0}, {digits, 6, Z_HUFFMAN_ONLY}, {runs, 9, Z_FILTERED}, {digits, 6, Z_FIXED}},
  };
  std::vector<std::pair<std::string, std::string>> made;
  for (const auto& parts : cases) {
    std::string content;
    for (const auto& part : parts)
      content += part.Content;
    made.emplace_back(content, testing_support::ZlibStreamOfParts(parts));
  }
  return made;
}

// The differential target's seeds: the chunk inflation's seeds and streams
// of several blocks with their data left as it is (touch-up 0) and with the
// header's check bits and the check value made right (3), the streams
// written bit by bit, and recipes for streams of blocks (7: assembled, then
// made right).
std::vector<std::string> DifferentialSeeds(const SampleStreams& samples, const std::vector<std::string>& inflateSeeds) {
  std::vector<std::string> seeds;
  std::vector<std::string> plain = inflateSeeds;
  for (const auto& [content, stream] : StreamsOfSeveralBlocks(samples))
    plain.push_back(InflateSeed(static_cast<std::uint32_t>(content.size()), stream));
  for (const std::string& seed : plain) {
    for (const char touchUp : {'\0', '\3'})
      seeds.push_back(seed.substr(0, 4) + touchUp + seed.substr(4));
  }
  using namespace testing_support;
  for (const auto& streams : {StreamsOnlyLibdeflateTakes(), StreamsOfEveryBlockType()}) {
    for (const CraftedStream& stream : streams)
      seeds.push_back(InflateSeed(static_cast<std::uint32_t>(stream.Content.size()), std::string(1, '\0') + stream.Stream));
  }
  for (const DamagedStream& stream : StreamsWithAFaultyBlock())
    seeds.push_back(InflateSeed(static_cast<std::uint32_t>(stream.Yield.size() + 100), std::string(1, '\0') + stream.Stream));
  for (const std::string& recipe : Recipes())
    seeds.push_back(InflateSeed(1u << 20, std::string(1, '\7') + recipe)); // room for what most recipes make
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
  const SampleStreams streams;
  WriteSeeds(folder / "fuzz_extract_arch_file", ArchSeeds(streams));
  // dft and the library read all three formats: every container seed.
  std::vector<std::string> containers = BundleSeeds();
  for (const auto& more : {SoundBankSeeds(), ArchSeeds(streams)})
    containers.insert(containers.end(), more.begin(), more.end());
  WriteSeeds(folder / "fuzz_dft", containers);
  WriteSeeds(folder / "fuzz_library", containers);
  // dft serve's routes: a format byte (0 detected, 1 arch01, 2 bndl, 3
  // bank), a request line, a Range line and a Host line, then the container.
  std::vector<std::string> requests;
  const std::string asked[] = {"/api/raw?c=0&e=0\nbytes=2-\n\n", "/api/text?c=0&e=1&offset=2\n\n\n",
                               "/api/select?c=0&include=**/*\nbytes=x\nlocalhost:8080\n"};
  for (const std::string& seed : containers)
    for (char format = 0; format < 4; ++format)
      for (const std::string& request : asked)
        requests.push_back(format + request + seed);
  WriteSeeds(folder / "fuzz_serve", requests);
  // A template: a byte that says its format, then the container.
  std::vector<std::string> templates;
  for (const auto& [format, seeds] :
       {std::pair{'\0', ArchSeeds(streams)}, std::pair{'\1', BundleSeeds()}, std::pair{'\2', SoundBankSeeds()}})
    for (const std::string& seed : seeds)
      templates.push_back(format + seed);
  WriteSeeds(folder / "fuzz_pack_like", templates);
  // Entries to pack: a name, a zero byte, the bytes, a zero byte.
  using namespace std::string_literals;
  WriteSeeds(folder / "fuzz_pack",
             {"a\0hello\0"s, "d/e/f\0"s + std::string(40, 'x') + "\0top\0\0d/g\0yy\0"s, "same\01\0same\02\0"s});
  const auto inflateSeeds = InflateSeeds(streams);
  WriteSeeds(folder / "fuzz_inflate_chunk", inflateSeeds);
  WriteSeeds(folder / "fuzz_inflate_differential", DifferentialSeeds(streams, inflateSeeds));
  return 0;
}
