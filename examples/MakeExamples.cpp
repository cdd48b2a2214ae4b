// Writes a small set of example containers into the folder given as the only
// argument, for trying the tools out.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "writers/BundleWriter.h"

namespace {

void Write(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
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
  return 0;
}
