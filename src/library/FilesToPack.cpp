/*
 * Lists the files below a folder that a pack takes, in the order of packing. SourceTree walks the
 * folder depth first and appends to one shared list, pairing each file's name relative to the
 * folder with the path to open it by. The list is sorted afterwards, so the order of enumeration
 * does not matter. A Bank takes the .wav files at the top alone, in natural order; other formats
 * take the whole tree in byte order.
 */
#include "dft/FolderPack.h"

#include <algorithm>

#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Paths.h"

namespace dft {

namespace {

// Folders below folders, links followed, as deep as this at most: deeper is
// taken for a cycle of links.
constexpr int DeepestFolder = 64;

std::string FolderString(const std::string& folder) {
  return folder.back() == platform::FolderSeparator || folder.back() == '/' ? folder : folder + platform::FolderSeparator;
}

bool IsWaveName(std::string_view name) {
  const std::string_view extension = platform::Extension(name);
  // The size is compared first, since std::equal reads as many characters of ".wav" as the
  // extension has. Only ASCII letters are folded, whatever the locale: ".WAV" matches.
  return extension.size() == 4 && std::equal(extension.begin(), extension.end(), ".wav", [](char a, char b) {
           return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
         });
}

// The files below a folder, as a pack takes them.
class SourceTree {
public:
  SourceTree(bool soundsOnly, bool followLinks, const std::function<void(const std::string&)>& linkLeftOut)
      : soundsOnly_(soundsOnly), followLinks_(followLinks), linkLeftOut_(linkLeftOut) {}

  void Add(const std::string& folder, const std::string& relative, int depth, std::vector<TreeFile>& files) {
    // The packed folder is depth 0, so 64 levels below it are read and the 65th raises; a followed
    // link to its own parent would otherwise recurse without end.
    if (depth > DeepestFolder) throw RefusedFile(folder, "folders too deep: a cycle of links?");
    platform::FolderEnumeration entries(folder);
    platform::FolderEntry entry;
    while (entries.Next(entry)) {
      if (entry.Name == "." || entry.Name == "..") continue;
      // Runs before folders are told from files, so a folder named "x.wav" passes here and is
      // dropped further down.
      if (soundsOnly_ && !IsWaveName(entry.Name)) continue;
      const std::string path = folder + entry.Name;
      const std::string name = relative + entry.Name;
      // Tested before the kind, so that a link to a folder is not entered either.
      if (entry.IsLink && !followLinks_) {
        if (linkLeftOut_) linkLeftOut_(path);
        continue;
      }
      if (entry.EntryKind != platform::FolderEntry::Kind::Other) {
        if (!soundsOnly_) Add(path + platform::FolderSeparator, name + "/", depth + 1, files);
        continue;
      }
      if (!entry.IsRegularFile && !platform::FileExists(path)) throw RefusedFile(path, "not a regular file");
      if (entry.Name.find('\\') != std::string::npos)
        throw RefusedFile(path, "its name holds a \\, which the formats read as a separator");
      files.push_back({.Path = name, .File = path});
    }
  }

private:
  bool soundsOnly_; // a bank's: the .wav files at the top
  bool followLinks_;
  // A reference: the callback has to outlive the tree, which FilesToPack uses as a temporary
  // within one statement.
  const std::function<void(const std::string&)>& linkLeftOut_;
};

} // namespace

std::vector<TreeFile> FilesToPack(const std::string& folder, ContainerFormat format, bool followLinks,
                                  const std::function<void(const std::string& link)>& linkLeftOut) {
  std::vector<TreeFile> files;
  const bool bank = format == ContainerFormat::Bank;
  SourceTree(bank, followLinks, linkLeftOut).Add(FolderString(folder), "", 0, files);
  if (bank) {
    std::sort(files.begin(), files.end(), [](const TreeFile& a, const TreeFile& b) { return NaturallyBefore(a.Path, b.Path); });
  } else {
    std::sort(files.begin(), files.end(), [](const TreeFile& a, const TreeFile& b) { return a.Path < b.Path; });
  }
  return files;
}

// Orders names with runs of digits compared by value: "2.wav" comes before "10.wav", as one
// significant digit is fewer than two, though by bytes "10.wav" would be first.
bool NaturallyBefore(std::string_view name, std::string_view other) {
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  std::size_t i = 0, j = 0;
  while (i < name.size() && j < other.size()) {
    if (isDigit(name[i]) && isDigit(other[j])) {
      const std::size_t numberStart = i, otherStart = j;
      while (i < name.size() && isDigit(name[i]))
        ++i;
      while (j < other.size() && isDigit(other[j]))
        ++j;
      // Leading zeros aside, the longer run is the larger number.
      std::string_view number = name.substr(numberStart, i - numberStart);
      std::string_view otherNumber = other.substr(otherStart, j - otherStart);
      const auto significant = [](std::string_view digits) {
        const std::size_t first = digits.find_first_not_of('0');
        // A run of zeros alone becomes empty, shorter than any other number.
        return first == std::string_view::npos ? std::string_view() : digits.substr(first);
      };
      const std::string_view a = significant(number), b = significant(otherNumber);
      if (a.size() != b.size()) return a.size() < b.size();
      // At equal length the order of the digits is that of the values; nothing is converted, so
      // long runs cannot overflow.
      if (a != b) return a < b;
      // Equal values with different zeros still need an order: "1" goes before "01".
      if (number.size() != otherNumber.size()) return number.size() < otherNumber.size();
      continue;
    }
    // Unsigned, so that bytes above ASCII sort last even where char is signed.
    if (name[i] != other[j]) return static_cast<unsigned char>(name[i]) < static_cast<unsigned char>(other[j]);
    ++i;
    ++j;
  }
  // The name that ran out first goes first; equal names give 0 < 0, false, as std::sort requires.
  return name.size() - i < other.size() - j;
}

} // namespace dft
