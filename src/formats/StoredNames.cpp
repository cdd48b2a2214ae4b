/*
 * Cuts the name at either separator and compares whole parts, so "a\..\b" is caught and "a..b" is
 * not.
 */
#include "formats/StoredNames.h"

bool HasParentFolderPart(std::string_view storedName) {
  std::size_t start = 0;
  while (true) {
    const std::size_t end = storedName.find_first_of("\\/", start);
    const std::string_view part = storedName.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (part == "..") return true;
    if (end == std::string_view::npos) return false;
    start = end + 1;
  }
}
