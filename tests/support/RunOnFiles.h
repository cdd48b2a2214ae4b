#pragma once

#include <string>
#include <vector>

#include "support/FileTree.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace testing_support {

// Runs one of the project's programs in a fresh folder that holds the files
// of the tree, for programs that only read them.
inline ProgramResult RunOnFiles(const std::string& program, const Tree& files, const std::vector<std::string>& arguments) {
  const TempFolder folder;
  MakeTree(folder.Path(), files);
  return RunTool(program, arguments, folder.Path());
}

// A run of a program that writes files, in a fresh folder that held the
// files of the tree: what it printed, and the folder's whole tree afterwards.
struct RunWithTree {
  ProgramResult Result;
  Tree After;
};
inline RunWithTree RunInTree(const std::string& program, const Tree& files, const std::vector<std::string>& arguments) {
  const TempFolder folder;
  MakeTree(folder.Path(), files);
  ProgramResult result = RunTool(program, arguments, folder.Path());
  return {std::move(result), TreeContents(folder.Path())};
}

} // namespace testing_support
