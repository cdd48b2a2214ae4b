#pragma once

#include <string>

// The run state of an archive tool, filled before the first extraction.
struct RunState {
  bool DeleteAfterExtract = false;
  std::string InputFileName;
  std::string InputExtension;
  std::string SourceDir; // ends in the folder separator
  std::string OutputDir; // ends in the folder separator
};
