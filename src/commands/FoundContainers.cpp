/*
 * Replaces each folder among a command's containers with the containers in and below it, and
 * passes other arguments through. Search walks the tree and lets ContainerNames judge each file by
 * its name alone. Arguments keep their order, and a file reached through two of them is listed
 * twice.
 */
#include "commands/FoundContainers.h"

#include <algorithm>

#include "commands/TextFormat.h"
#include "dft/Selection.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Paths.h"

namespace dft {

namespace {

// Which files below a folder are containers.
class ContainerNames {
public:
  explicit ContainerNames(const Command& command)
      : format_(command.Format), given_(!command.Names.empty()), patterns_(command.Names, {}, command.IgnoreCase) {}

  bool Takes(const std::string& name) {
    // Patterns, when given, replace the test by extension altogether, the format asked for
    // included.
    if (given_) return patterns_.Takes(name);
    const auto format = FormatOfExtension(name);
    // An extension of no known format is turned down; a known one must also match the format asked
    // for, if there is one.
    return format && (!format_ || format == format_);
  }

private:
  std::optional<ContainerFormat> format_;
  bool given_; // whether --name patterns were given
  Selection patterns_;
};

// Adds the containers in folder (a folder string, ending in a separator)
// and below it to found.
void Search(const std::string& folder, ContainerNames& names, std::vector<std::string>& found) {
  platform::FolderEnumeration entries(folder);
  platform::FolderEntry entry;
  while (entries.Next(entry)) {
    // Entering these would search the same folder, or the one above it, without end.
    if (entry.Name == "." || entry.Name == "..") continue;
    const std::string path = folder + entry.Name;
    switch (entry.EntryKind) {
    case platform::FolderEntry::Kind::Folder: Search(path + platform::FolderSeparator, names, found); break;
    // Links to folders are not entered, so a link back to a folder above cannot make the search go
    // round.
    case platform::FolderEntry::Kind::LinkToFolder: break;
    case platform::FolderEntry::Kind::Other:
      // The name is tested first, so the file system is asked only about names that are taken.
      if (names.Takes(entry.Name) && platform::FileExists(path)) found.push_back(path);
      break;
    }
  }
}

// The folder as a folder string: ending in a separator, as given otherwise.
std::string FolderString(const std::string& folder) {
  const bool ends = !folder.empty() && (folder.back() == '/' || folder.back() == platform::FolderSeparator);
  return ends ? folder : folder + platform::FolderSeparator;
}

} // namespace

std::vector<std::string> FoundContainers(const Command& command, Output& messages, Outcome& outcome) {
  ContainerNames names(command);
  std::vector<std::string> containers;
  for (const std::string& given : command.Containers) {
    if (!platform::FolderExists(given)) {
      // A path that does not exist comes this way too, and so meets its failure when it is opened.
      containers.push_back(given);
      continue;
    }
    std::vector<std::string> found;
    Search(FolderString(given), names, found);
    if (found.empty()) {
      messages.ErrorLine(MessageLine(given, "no container below it"));
      outcome = Worse(outcome, Outcome::Faulty);
    }
    // Folders are enumerated in no promised order; sorting each argument's finds by themselves
    // makes runs repeatable without mixing the arguments.
    std::ranges::sort(found);
    containers.insert(containers.end(), found.begin(), found.end());
  }
  return containers;
}

} // namespace dft
