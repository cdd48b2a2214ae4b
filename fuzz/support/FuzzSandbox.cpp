/*
 * Gives each fuzz input a folder holding its container, and checks afterwards what the tested code
 * wrote. The folder around it is made once per process and shared, while the inner one is rebuilt
 * under the same path for each input, so only one sandbox may be alive at a time. The checks
 * compare the disk with the bytes kept in memory, and must run before destruction.
 */
#include "support/FuzzSandbox.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

std::filesystem::path SandboxParent() {
  static const std::filesystem::path parent = [] {
    // mkdtemp overwrites the six X's in place, so pattern then holds the real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) FuzzFinding("cannot make the sandbox folder");
    return std::filesystem::path(pattern);
  }();
  return parent;
}

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool IsNumberedWave(const std::string& name, const std::string& containerName) {
  if (!name.starts_with(containerName) || !name.ends_with(".wav")) return false;
  // For container "template", "template12.wav" leaves 14 - 8 - 4 = 2 characters, "12"; index "0"
  // passes but "01" does not.
  const std::string index = name.substr(containerName.size(), name.size() - containerName.size() - 4);
  if (index.empty() || (index.size() > 1 && index[0] == '0')) return false;
  return index.find_first_not_of("0123456789") == std::string::npos;
}

} // namespace

FuzzSandbox::FuzzSandbox(const std::string& containerName, const std::uint8_t* data, std::size_t size)
    : root_(SandboxParent() / "run"), containerName_(containerName), container_(reinterpret_cast<const char*>(data), size) {
  // Clears what an earlier input left if its destructor could not remove it.
  std::filesystem::remove_all(root_);
  std::filesystem::create_directory(root_);
  std::ofstream(root_ / containerName_, std::ios::binary).write(container_.data(), static_cast<std::streamsize>(size));
}

FuzzSandbox::~FuzzSandbox() {
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

void FuzzSandbox::RequireOnly(const std::function<bool(const std::filesystem::directory_entry&)>& allowed) const {
  // A path that climbs two levels out of the output folder lands here.
  for (const auto& entry : std::filesystem::directory_iterator(SandboxParent())) {
    if (entry.path() != root_) FuzzFinding("written beside the sandbox: " + entry.path().string());
  }
  for (const auto& entry : std::filesystem::directory_iterator(root_)) {
    if (entry.path().filename() == containerName_) continue;
    if (!allowed(entry)) FuzzFinding("unexpected output: " + entry.path().filename().string());
  }
  if (ReadBytes(root_ / containerName_) != container_) FuzzFinding("the container changed");
}

void FuzzSandbox::RequireOnlyOutputWritten() const {
  RequireOnly([](const std::filesystem::directory_entry& entry) {
    // is_directory follows links, so a link named "out" to a folder needs its own refusal.
    return entry.path().filename() == "out" && entry.is_directory() && !entry.is_symlink();
  });
}

void FuzzSandbox::RequireOnlyNumberedFilesBeside() const {
  RequireOnly([this](const std::filesystem::directory_entry& entry) {
    return entry.is_regular_file() && IsNumberedWave(entry.path().filename().string(), containerName_);
  });
}
