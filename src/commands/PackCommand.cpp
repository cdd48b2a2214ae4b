#include "commands/PackCommand.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "commands/EscapedName.h"
#include "commands/JsonFormat.h"
#include "dft/Container.h"
#include "dft/ContainerWriter.h"
#include "dft/Error.h"
#include "dft/Repack.h"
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
      if (!entry.IsRegularFile && !platform::FileExists(path)) throw Refusal{path, "not a regular file"};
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

// The plan of a fresh pack: every file added, as nothing is there to keep.
std::vector<RepackItem> FreshPlan(const std::vector<SourceFile>& files) {
  std::vector<RepackItem> plan;
  for (const SourceFile& file : files)
    plan.push_back({.Step = RepackStep::Add, .Label = file.Relative, .File = file.Path});
  return plan;
}

// Prints the plan, one line per step, or a JSON record each.
void PrintPlan(const Command& command, const std::vector<RepackItem>& plan, ContainerFormat format, Output& output) {
  for (const RepackItem& item : plan) {
    const bool sound = format == ContainerFormat::Bank && item.Step == RepackStep::Add;
    const std::string& label = sound ? item.File : item.Label;
    if (command.Json) {
      const std::optional<std::string> file = item.File.empty() ? std::nullopt : std::optional(item.File);
      output.Line(PlanJson(command.Out, StepName(item.Step), item.TemplateIndex, item.Label, file));
    } else {
      output.Line(std::string(StepName(item.Step)) + " " + EscapedName(label));
    }
  }
}

// The counts of the plan's steps, on standard error in words, or on
// standard output as JSON.
void PrintCounts(const Command& command, const std::vector<RepackItem>& plan, Output& output) {
  std::array<std::uint64_t, 5> counts{};
  for (const RepackItem& item : plan)
    ++counts[static_cast<std::size_t>(item.Step)];
  if (command.Json) {
    output.Line(PackedJson(command.Out, command.DryRun, counts));
    return;
  }
  std::string words = "dft: " + EscapedName(command.Out) + ": ";
  if (command.Like.empty()) {
    words += std::to_string(plan.size()) + " entries " + (command.DryRun ? "to pack" : "packed");
  } else {
    const char* done[] = {"copied", "packed", "added", "dropped", "kept"};
    for (std::size_t step = 0; step < counts.size(); ++step)
      words += (step ? ", " : "") + std::to_string(counts[step]) + " " +
               (command.DryRun ? "to " + std::string(StepName(static_cast<RepackStep>(step))) : done[step]);
  }
  output.ErrorLine(words);
}

// Writes the container of the plan; false, with the failure on standard
// error, when it is not written.
bool Packed(const Command& command, ContainerFormat format, std::optional<Container>& like, const std::vector<RepackItem>& plan,
            Output& output) {
  try {
    const WriteOptions options{.ChunkSize = command.ChunkSize, .Level = command.Level, .ConvertSounds = command.Convert};
    if (like) {
      WriteRepack(*like, plan, command.Out, options);
      return true;
    }
    ContainerWriter writer(command.Out, format, options);
    for (const RepackItem& item : plan) {
      if (format == ContainerFormat::Bank) {
        writer.AddSoundFile(item.File);
      } else {
        writer.AddFile(item.Label, item.File, item.Store ? Packing::Stored : Packing::AsOptions);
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
  if (command.Convert && !CanConvertSounds()) {
    output.ErrorLine("dft: --convert: this build converts no sounds");
    return Outcome::Unreadable;
  }
  std::optional<Container> like;
  if (!command.Like.empty()) {
    try {
      like.emplace(Container::Open(command.Like, command.Format));
    } catch (const Error& error) {
      output.ErrorLine("dft: " + EscapedName(command.Like) + ": " + error.what());
      return Outcome::Unreadable;
    }
  }
  const ContainerFormat format = like ? like->Format() : *command.Format;
  SourceTree tree(command, output);
  std::vector<SourceFile> files;
  try {
    files = format == ContainerFormat::Bank ? tree.SoundsIn(command.Source) : tree.FilesBelow(command.Source);
  } catch (const Refusal& refusal) {
    output.ErrorLine("dft: " + EscapedName(refusal.Path) + ": " + refusal.Why);
    return Outcome::Unreadable;
  }
  std::vector<RepackItem> plan;
  try {
    if (like) {
      std::vector<TreeFile> treeFiles;
      for (const SourceFile& file : files)
        treeFiles.push_back({.Path = file.Relative, .File = file.Path});
      plan = PlanRepack(*like, treeFiles, command.KeepMissing);
    } else {
      plan = FreshPlan(files);
    }
  } catch (const Error& error) {
    output.ErrorLine("dft: " + std::string(error.what()));
    return Outcome::Unreadable;
  }
  if (!command.StorePatterns.empty()) {
    Selection stored(command.StorePatterns);
    for (RepackItem& item : plan)
      item.Store = item.Step == RepackStep::Add && stored.Takes(item.Label);
  }
  if (command.DryRun) {
    PrintPlan(command, plan, format, output);
  } else if (!Packed(command, format, like, plan, output)) {
    return Outcome::Unreadable;
  }
  if (command.Verbose || (command.Json && command.DryRun)) PrintCounts(command, plan, output);
  return tree.LeftOut() ? Outcome::Faulty : Outcome::Clean;
}

} // namespace dft
