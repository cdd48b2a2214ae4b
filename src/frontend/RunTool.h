#pragma once

#include <string_view>

#include "frontend/ToolProfile.h"

// The main routine of the archive tools: banner, command line, single-file or
// batch mode. Ends the process: exit code 0, or 1 through the failure report.
[[noreturn]] void RunTool(const ToolProfile& profile, int argc, char** argv);

// The main routine of the sound tool: banner, one argument, one file, no
// switches and no message when it refuses. Ends the process like RunTool.
[[noreturn]] void RunSimpleTool(std::string_view title, BankExtractor extract, int argc, char** argv);
