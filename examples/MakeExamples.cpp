// Writes a small set of example containers into the folder given as the only
// argument, for trying the tools out.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "writers/BundleWriter.h"
#include "writers/SoundBankWriter.h"

namespace {

void Write(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// size bytes of an 8-bit tone of the given period.
std::string Tone(std::size_t size, std::size_t period) {
  std::string samples(size, '\0');
  for (std::size_t i = 0; i < size; ++i) samples[i] = static_cast<char>(i % period < period / 2 ? 0x40 : 0xC0);
  return samples;
}

std::string Text(const std::string& line, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += line + " " + std::to_string(i) + "\n";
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


  Write(folder / "bundles/interface.bndl",
        MakeBundle({.Entries = {{"ui\\fonts\\readme.txt", Text("glyph table", 20)},
                                {"ui\\layout.cfg", "width=640\nheight=480\n"},
                                {"credits.txt", "Made for the examples.\n"}},
                    .SkipCount = 2}));
  Write(folder / "bundles/levels/Level1.BNDL",
        MakeBundle({.Entries = {{"level1\\map.txt", Text("row", 64)}, {"level1\\empty.dat", ""}}}));

  using testing_support::MakeSoundBank;
  Write(folder / "sounds/voices.bank",
        MakeSoundBank({.Entries = {{.Data = Tone(8000, 40)},
                                   {.Data = Tone(16000, 20), .Format = {.SampleRate = 16000, .ByteRate = 16000}},
                                   {.Data = std::string(4000, '\x80')}}}));
  return 0;
}
