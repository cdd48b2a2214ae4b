#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support/EnvironmentSetting.h"
#include "support/FileTree.h"
#include "support/RunProgram.h"

namespace testing_support {

// The environment variable that sets how many threads the programs inflate
// chunks with.
inline const std::string ThreadsVariable = "DATA_FILE_TOOLS_THREADS";

// The thread counts compared with one thread: as many as a small machine has
// processors, and more, whatever processors this one has.
inline constexpr unsigned SeveralThreads[] = {2, 4};

// Makes the programs run while it lives inflate with that many threads.
class ThreadsSetting : public EnvironmentSetting {
public:
  explicit ThreadsSetting(unsigned threads) : EnvironmentSetting(ThreadsVariable, std::to_string(threads)) {}
};

// A run of a program in a fresh folder, and the folder's whole tree
// afterwards.
struct FolderRun {
  ProgramResult Result;
  Tree Files;
};

// Makes a run once with one thread and once with each of SeveralThreads, and
// checks that every run printed the same on both streams, ended with the same
// exit code and left the same tree, to the byte (what names the case when
// one differs). Returns the run with one thread.
FolderRun RunWithOneThreadAndSeveral(const std::string& what, const std::function<FolderRun()>& run);

// The same for a program run in a fresh folder that holds the files.
FolderRun RunWithOneThreadAndSeveral(const std::string& what, const std::string& program, const Tree& files,
                                     const std::vector<std::string>& arguments);

} // namespace testing_support
