#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/FileTree.h"
#include "support/RunProgram.h"

namespace testing_support {

// One container for each tool, of three entries; the last one is as large as
// asked, so that a fault strikes it after the two before it were written. Its
// data is zeros left as a hole in the file, so a large one costs no disk.
struct FaultScenario {
  std::string Program;
  std::string Title;       // of the banner
  std::string Container;   // the container's file name
  std::string Head;        // its bytes up to the last entry's data
  std::uint64_t LastSize;  // the last entry's data
  std::string LastOutput;  // the name of the file written for it, beside the container
  Tree FirstOutputs;       // the files written for the two entries before it
  std::string LastHeader;  // what its file holds before its data
  bool DataInHead = false; // the last entry's data is part of Head, not a hole behind it
};

FaultScenario BundleScenario(std::uint32_t lastSize);
FaultScenario ArchScenario(std::uint32_t lastSize);
// The archive with its last entry in compressed chunks of 64 KiB of zeros,
// all in Head, so that a fault strikes while the chunks after the one being
// written are inflated ahead.
FaultScenario ChunkedArchScenario(std::uint32_t lastSize);
FaultScenario SoundBankScenario(std::uint32_t lastSize);
std::vector<FaultScenario> AllScenarios(std::uint32_t lastSize);

// Empty when the machine can mount a file system in a mount namespace of a
// process's own (as root); otherwise why not.
std::string PrivateMountRefused();

// Writes the container at path: its head, then the hole.
void PutContainer(const FaultScenario& scenario, const std::filesystem::path& path);

// Everything below folder, as TreeContents gives it, except the container at
// containerPath, which is checked for its size and then removed unread.
Tree OutputsBeside(const FaultScenario& scenario, const std::filesystem::path& folder,
                   const std::filesystem::path& containerPath);

// The files a run without any fault writes beside the container, as the
// writers make them.
Tree ReferenceOutputs(const FaultScenario& scenario);

// Makes velkor extract, with one thread and several, an archive whose
// chunked file holds a small raw chunk and then one of largeSize bytes, held
// as a hole, that is more than the run can have memory for: runVelkor runs
// "velkor f.arch01 out" in the folder it is given. Checks that reading the
// large chunk, ahead or in its turn, ends in the report of EOutOfMemory from
// the module once the small one was written.
void ExpectOutOfMemoryAfterASmallChunk(std::uint32_t largeSize, const std::string& module,
                                       const std::function<ProgramResult(const std::filesystem::path&)>& runVelkor);

} // namespace testing_support
