#pragma once

#include <string>
#include <string_view>

// An archive tool's extractor: takes a container's path and the output
// folder, and answers whether the container was extracted.
using ArchiveExtractor = bool (*)(const std::string& containerPath, const std::string& outputDir);

// The sound tool's extractor: takes the bank's path alone.
using BankExtractor = bool (*)(const std::string& bankPath);

// What tells the two archive tools apart.
struct ToolProfile {
  std::string_view Title;
  std::string_view Extension; // with its dot, in lower case
  std::string_view BatchStartedLine;
  std::string_view BatchFinishedLine;
  ArchiveExtractor Extract;
};
