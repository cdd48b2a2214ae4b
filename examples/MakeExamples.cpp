// Writes a small set of example containers into the folder given as the only
// argument, for trying the tools out.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "writers/ArchWriter.h"
#include "writers/BundleWriter.h"
#include "writers/SoundBankWriter.h"

namespace {

// Creates the parent folders first, since an ofstream makes none and would fail to open; that is
// why main can name nested paths under a folder that does not exist yet. A file already at the
// path is replaced.
void Write(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// size bytes of an 8-bit tone of the given period.
std::string Tone(std::size_t size, std::size_t period) {
  std::string samples(size, '\0');
  // A square wave: with period 40, samples 0 to 19 are 0x40, 20 to 39 are 0xC0, and sample 40
  // starts over. The period must not be 0, as it divides.
  for (std::size_t i = 0; i < size; ++i)
    samples[i] = static_cast<char>(i % period < period / 2 ? 0x40 : 0xC0);
  return samples;
}

constexpr std::uint32_t Chunked = 9; // the packing method of chunked files

// The running number keeps the lines distinct: "row" gives "row 0", "row 1" and so on, each ended
// by a newline.
std::string Text(const std::string& line, int times) {
  std::string text;
  for (int i = 0; i < times; ++i)
    text += line + " " + std::to_string(i) + "\n";
  return text;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-examples FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  using testing_support::MakeBundle;

  Write(folder / "bundles/interface.bndl", MakeBundle({.Entries = {{"ui\\fonts\\readme.txt", Text("glyph table", 20)},
                                                                   {"ui\\layout.cfg", "width=640\nheight=480\n"},
                                                                   {"credits.txt", "Made for the examples.\n"}},
                                                       .SkipCount = 2}));
  Write(folder / "bundles/levels/Level1.BNDL",
        MakeBundle({.Entries = {{"level1\\map.txt", Text("row", 64)}, {"level1\\empty.dat", ""}}}));

  using namespace testing_support;
  // 400 lines come to 17,490 bytes, so the cut at 8000 below leaves chunks of 8000 and 9490 bytes
  // and falls inside a line. Text shorter than 8000 bytes would make substr(8000) throw.
  const std::string story = Text("Once upon a time, in a packed data file", 400);
  // PackMethod is set to Chunked just where Data comes from ChunkRun; plain.txt and level1.map
  // hand over their bytes directly and keep the default.
  Write(folder / "archives/game.arch01",
        MakeArch({.Folders = {{.Name = "text",
                               .Files = {{.Name = "story.txt",
                                          .PackMethod = Chunked,
                                          .Data = ChunkRun({CompressedChunk(story.substr(0, 8000)),
                                                            CompressedChunk(story.substr(8000)), RawChunk("The end.\n")})},
                                         {.Name = "plain.txt", .Data = "stored as it is\n"}}},
                              {.Name = "text\\empty", .Files = {}},
                              {.Name = "data\\levels", .Files = {{.Name = "level1.map", .Data = Text("tile", 50)}}}}}));
  Write(folder / "archives/dlc/Extra.ARCH01",
        MakeArch({.Folders = {{.Name = "",
                               .Files = {{.Name = "bonus.txt",
                                          .PackMethod = Chunked,
                                          .Data = ChunkRun({CompressedChunk(Text("bonus", 30))})}}}}}));

  // The second tone lasts one second, 16,000 bytes at 16,000 a second, and sounds at 16000 / 20 =
  // 800 Hz. The third entry stays at 0x80, midway between Tone's two levels, so it is silent.
  Write(folder / "sounds/voices.bank",
        MakeSoundBank({.Entries = {{.Data = Tone(8000, 40)},
                                   {.Data = Tone(16000, 20), .Format = {.SampleRate = 16000, .ByteRate = 16000}},
                                   {.Data = std::string(4000, '\x80')}}}));
  return 0;
}
