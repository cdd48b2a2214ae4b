#include "commands/PackCommand.h"

#include <algorithm>
#include <vector>

#include "commands/EscapedName.h"
#include "dft/ContainerWriter.h"
#include "dft/Error.h"
#include "dft/Selection.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Paths.h"

namespace dft {

namespace {

// Folders below folders, links followed, as deep as this at most: deeper is
// taken for a cycle of links.
constexpr int DeepestFolder = 64;

// A file to pack: its path relative to the source, "/" between folders, and
// its path as the system takes it.
struct SourceFile {
  std::string Relative;
  std::string Path;
};

// A file that the format cannot take, or that cannot be packed: the run
// ends before anything is written.
struct Refusal {
  std::string Path;
  std::string Why;
};

std::string FolderString(const std::string& folder) {
  return folder.back() == platform::FolderSeparator || folder.back() == '/' ? folder : folder + platform::FolderSeparator;
}

// The files below a folder, as dft pack takes them.
class SourceTree {
public:
  SourceTree(const Command& command, Output& output) : command_(command), output_(output) {}

  // Every file below folder, for an archive or a bundle.
  std::vector<SourceFile> FilesBelow(const std::string& folder) {
    std::vector<SourceFile> files;
    Add(FolderString(folder), "", 0, files);
    std::sort(files.begin(), files.end(), [](const SourceFile& a, const SourceFile& b) { return a.Relative < b.Relative; });
    return files;
  }

  // The WAVE files directly in folder, for a bank: nothing else there is
  // looked at.
  std::vector<SourceFile> SoundsIn(const std::string& folder) {
    std::vector<SourceFile> files;
    soundsOnly_ = true;
    Add(FolderString(folder), "", 0, files);
    std::sort(files.begin(), files.end(),
              [](const SourceFile& a, const SourceFile& b) { return NaturallyBefore(a.Relative, b.Relative); });
    return files;
  }

  bool LeftOut() const { return leftOut_; }

private:
  static bool IsWaveName(std::string_view name) {
    const std::string_view extension = platform::Extension(name);
    return extension.size() == 4 && std::equal(extension.begin(), extension.end(), ".wav", [](char a, char b) {
             return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
           });
  }

  void Add(const std::string& folder, const std::string& relative, int depth, std::vector<SourceFile>& files) {
    if (depth > DeepestFolder) throw Refusal{folder, "folders too deep: a cycle of links?"};
    platform::FolderEnumeration entries(folder);
    platform::FolderEntry entry;
    while (entries.Next(entry)) {
      if (entry.Name == "." || entry.Name == "..") continue;
      if (soundsOnly_ && !IsWaveName(entry.Name)) continue;
      const std::string path = folder + entry.Name;
      const std::string name = relative + entry.Name;
      if (entry.IsLink && !command_.Dereference) {
        output_.ErrorLine("dft: " + EscapedName(path) + ": a symbolic link, left out (--dereference follows it)");
        leftOut_ = true;
        continue;
      }
      if (entry.EntryKind != platform::FolderEntry::Kind::Other) {
        if (!soundsOnly_) Add(path + platform::FolderSeparator, name + "/", depth + 1, files);
        continue;
      }
      if (!platform::FileExists(path)) throw Refusal{path, "not a regular file"};
      if (entry.Name.find('\\') != std::string::npos)
        throw Refusal{path, "its name holds a \\, which the formats read as a separator"};
      files.push_back({.Relative = name, .Path = path});
    }
  }

  const Command& command_;
  Output& output_;
  bool leftOut_ = false;
  bool soundsOnly_ = false; // a bank's: the .wav files at the top
};

// What a fresh pack does with each file: adds it, as nothing is there to
// keep. A sound is named by its file.
void PrintPlan(const std::vector<SourceFile>& files, ContainerFormat format, Output& output) {
  for (const SourceFile& file : files)
    output.Line("add " + EscapedName(format == ContainerFormat::Bank ? file.Path : file.Relative));
}

// Writes the container of the files; false, with the failure on standard
// error, when it is not written.
bool Packed(const Command& command, ContainerFormat format, const std::vector<SourceFile>& files, Output& output) {
  try {
    ContainerWriter writer(command.Out, format, {.ChunkSize = command.ChunkSize, .Level = command.Level});
    Selection stored(command.StorePatterns);
    for (const SourceFile& file : files) {
      if (format == ContainerFormat::Bank) {
        writer.AddSoundFile(file.Path);
      } else {
        const bool store = !command.StorePatterns.empty() && stored.Takes(file.Relative);
        writer.AddFile(file.Relative, file.Path, store ? Packing::Stored : Packing::AsOptions);
      }
    }
    writer.Finish();
    return true;
  } catch (const Error& error) {
    output.ErrorLine("dft: " + std::string(error.what()));
    return false;
  }
}

} // namespace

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
        return first == std::string_view::npos ? std::string_view() : digits.substr(first);
      };
      const std::string_view a = significant(number), b = significant(otherNumber);
      if (a.size() != b.size()) return a.size() < b.size();
      if (a != b) return a < b;
      if (number.size() != otherNumber.size()) return number.size() < otherNumber.size();
      continue;
    }
    if (name[i] != other[j]) return static_cast<unsigned char>(name[i]) < static_cast<unsigned char>(other[j]);
    ++i;
    ++j;
  }
  return name.size() - i < other.size() - j;
}

Outcome RunPack(const Command& command, Output& output) {
  if (!platform::FolderExists(command.Source)) {
    output.ErrorLine("dft: " + EscapedName(command.Source) + ": not a folder");
    return Outcome::Unreadable;
  }
  const ContainerFormat format = *command.Format;
  SourceTree tree(command, output);
  std::vector<SourceFile> files;
  try {
    files = format == ContainerFormat::Bank ? tree.SoundsIn(command.Source) : tree.FilesBelow(command.Source);
  } catch (const Refusal& refusal) {
    output.ErrorLine("dft: " + EscapedName(refusal.Path) + ": " + refusal.Why);
    return Outcome::Unreadable;
  }
  if (command.DryRun) {
    PrintPlan(files, format, output);
  } else if (!Packed(command, format, files, output)) {
    return Outcome::Unreadable;
  }
  if (command.Verbose)
    output.ErrorLine("dft: " + EscapedName(command.Out) + ": " + std::to_string(files.size()) + " entries " +
                     (command.DryRun ? "to pack" : "packed"));
  return tree.LeftOut() ? Outcome::Faulty : Outcome::Clean;
}

} // namespace dft
