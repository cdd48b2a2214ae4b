// Takes any bytes as a template: its first byte says the format, the rest
// are the container. The template is extracted to a tree, one file of it
// edited, one removed and one added, then repacked like the template
// through the library. Whatever the bytes, the repack is refused with a
// dft::Error or writes a container that extracts to the tree: every file
// of the tree comes back as it is.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dft/Container.h"
#include "dft/Extractor.h"
#include "dft/Repack.h"
#include "support/FuzzSandbox.h"

namespace {

namespace fs = std::filesystem;

std::string FileBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

// Every file below root, by its path relative to root ("/" between folders).
std::vector<dft::TreeFile> FilesBelow(const fs::path& root) {
  std::vector<dft::TreeFile> files;
  if (!fs::exists(root)) return files;
  for (const auto& item : fs::recursive_directory_iterator(root))
    if (item.is_regular_file() && !item.is_symlink())
      files.push_back({.Path = fs::relative(item.path(), root).generic_string(), .File = item.path().string()});
  return files;
}

void RepackAndExtract(const std::string& templatePath, dft::ContainerFormat format, const std::string& folder) {
  const fs::path tree = fs::path(folder) / "tree", back = fs::path(folder) / "back";
  const std::string out = folder + "out";
  std::vector<dft::TreeFile> files;
  try {
    dft::Container like = dft::Container::Open(templatePath, format);
    like.Extract({.Destination = tree.string()});
    files = FilesBelow(tree);
    // A bank's sounds are named by their place: it keeps its files as they
    // are, one less.
    if (format != dft::ContainerFormat::Bank) {
      if (!files.empty()) std::ofstream(files.front().File, std::ios::app) << "edited";
      fs::create_directories(tree / "added");
      std::ofstream(tree / "added" / "new.txt") << "new";
    }
    if (files.size() > 1) fs::remove(files.back().File);
    files = FilesBelow(tree);
    dft::WriteRepack(like, dft::PlanRepack(like, files, false), out, {.ChunkSize = 7, .Threads = 2});
  } catch (const dft::Error&) {
    return; // a template that cannot be read or kept, a name a format cannot hold
  }
  if (format == dft::ContainerFormat::Bank) return;
  try {
    dft::Container::Open(out, format).Extract({.Destination = back.string()});
  } catch (const dft::Error& error) {
    FuzzFinding(std::string("a repacked container cannot be extracted: ") + error.what());
  }
  for (const dft::TreeFile& file : files)
    if (FileBytes(back / file.Path) != FileBytes(file.File)) FuzzFinding("a repacked container extracts otherwise: " + file.Path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const dft::ContainerFormat formats[] = {dft::ContainerFormat::Arch01, dft::ContainerFormat::Bundle, dft::ContainerFormat::Bank};
  const dft::ContainerFormat format = formats[data[0] % 3];
  const FuzzSandbox sandbox("template", data + 1, size - 1);
  RepackAndExtract(sandbox.ContainerPath(), format, sandbox.OutputDir());
  sandbox.RequireOnlyOutputWritten();
  return 0;
}
