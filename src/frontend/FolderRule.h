#pragma once

#include <string>
#include <string_view>

// An empty folder takes its default; any other gets the folder separator
// appended unless it already ends in one.
std::string ApplyFolderRule(std::string_view folder, std::string_view defaultFolder);

// The letters A to Z become a to z; every other byte stays.
std::string LowerCaseAscii(std::string_view text);
