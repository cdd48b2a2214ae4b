/*
 * Brings folder and extension strings into the one form that the front end joins and compares.
 */
#include "frontend/FolderRule.h"

#include "platform/Paths.h"

std::string ApplyFolderRule(std::string_view folder, std::string_view defaultFolder) {
  // Also keeps back() below from an empty string; the default is returned unchecked.
  if (folder.empty()) return std::string(defaultFolder);
  std::string result(folder);
  if (result.back() != platform::FolderSeparator) result += platform::FolderSeparator;
  return result;
}

std::string LowerCaseAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}
