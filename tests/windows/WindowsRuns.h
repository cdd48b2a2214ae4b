#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/RunProgram.h"
#include "support/TempFolder.h"
#include "writers/SoundBankWriter.h"

// What the Windows end-to-end tests share: command lines typed as a user
// types them, console texts in this system's line ends, and folder trees
// written with "/" whatever the system's separator.
namespace windows_testing {

using testing_support::OutputTo;
using testing_support::ProgramResult;
using Tree = std::map<std::string, std::string>;

// Runs a tool with its quoted path and then the arguments exactly as typed,
// split by the tool itself.
ProgramResult RunTyped(const std::string& tool, const std::string& typed, const std::filesystem::path& folder,
                       OutputTo output = OutputTo::Capture);

// The tool's banner title: "Tobrel v 0.1" for "tobrel".
std::string Title(const std::string& tool);

// Each line with the line end the tools write.
std::string Lines(const std::vector<std::string>& lines);

// The tool's banner, then the lines.
std::string Console(const std::string& tool, const std::vector<std::string>& lines);

// A batch run's lines after the banner, for containers of the kind ("bndl",
// "arch01"), with the result lines in the order given.
std::vector<std::string> BatchLines(const std::string& kind, const std::vector<std::string>& resultLines);

// The tool's module name in a failure report.
std::string Module(const std::string& tool);

// Makes the files of the tree below root; a path ending in "/" makes a
// folder.
void MakeTree(const std::filesystem::path& root, const Tree& tree);

// The path with "/" for every "\\".
std::string Slashed(std::string path);

// The tree with the entries added or replaced.
Tree With(Tree tree, const Tree& more);

// The console text split into its lines, without their ends.
std::vector<std::string> SplitLines(const std::string& text);

// A bundle of one entry.
std::string OneEntry(const std::string& name, const std::string& data);

// Sets a file's or folder's attributes (hidden, system) and checks that they
// stuck.
void SetAttributes(const std::filesystem::path& path, unsigned long attributes);

} // namespace windows_testing
