#pragma once

#include <filesystem>
#include <string>

#include "support/RunProgram.h"

// What the Windows end-to-end tests share: command lines typed as a user
// types them, the module names of failure reports, paths in both separators
// and the attributes that hide files.
namespace windows_testing {

using testing_support::OutputTo;
using testing_support::ProgramResult;

// Runs a tool with its quoted path and then the arguments exactly as typed,
// split by the tool itself.
ProgramResult RunTyped(const std::string& tool, const std::string& typed, const std::filesystem::path& folder,
                       OutputTo output = OutputTo::Capture);

// The tool's module name in a failure report.
std::string Module(const std::string& tool);

// The path with "/" for every "\\".
std::string Slashed(std::string path);

// Sets a file's or folder's attributes (hidden, system) and checks that they
// stuck.
void SetAttributes(const std::filesystem::path& path, unsigned long attributes);

} // namespace windows_testing
