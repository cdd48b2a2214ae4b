#pragma once

#include <map>
#include <string>
#include <string_view>

namespace dft {

// The name of the folder that --into-folder-per-container gives the
// container: its file name without its extension, or the whole file name
// when nothing would be left.
std::string ContainerFolderName(std::string_view path);

// The folders that --into-folder-per-container gives a run's containers:
// each is one container's alone, so that no container of the run replaces
// another's files.
class ContainerFolders {
public:
  // outputFolder: the run's, ending in the separator.
  explicit ContainerFolders(std::string outputFolder) : outputFolder_(std::move(outputFolder)) {}

  // The container's folder below the output folder, ending in the
  // separator, now the container's. Raises WriteFailed when an
  // earlier container of the run has it (a name the file system does not
  // tell apart from it).
  std::string Claim(const std::string& container);

private:
  std::string outputFolder_;
  std::map<std::string, std::string> owners_; // each folder's name as compared, and its container
};

} // namespace dft
