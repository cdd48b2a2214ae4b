/*
 * Keeps the checksum lines in a list, in writing order, and a map from each path to its line, so
 * that a line can be replaced or removed without a search through the list.
 */
#include "commands/Manifest.h"

#include <iterator>

namespace dft {

void Manifest::Add(const std::string& path, const std::string& hex) {
  // A repeated path moves to the end: adding a, b, a leaves b, a.
  Drop(path);
  byPath_[path] = lines_.insert(lines_.end(), ManifestLine(hex, path));
}

void Manifest::Drop(const std::string& path) {
  const auto found = byPath_.find(path);
  if (found == byPath_.end()) return;
  // Erasing one list element leaves the iterators held for other paths valid.
  lines_.erase(found->second);
  byPath_.erase(found);
}

std::vector<std::string> Manifest::TakeLines() {
  std::vector<std::string> taken(std::make_move_iterator(lines_.begin()), std::make_move_iterator(lines_.end()));
  lines_.clear();
  byPath_.clear();
  return taken;
}

std::string ManifestLine(const std::string& hex, const std::string& path) {
  std::string escaped;
  bool anyEscaped = false;
  for (const char c : path) {
    switch (c) {
    case '\\': escaped += "\\\\"; break;
    case '\n': escaped += "\\n"; break;
    case '\r': escaped += "\\r"; break;
    default: escaped += c; continue;
    }
    anyEscaped = true;
  }
  return (anyEscaped ? "\\" : "") + hex + "  " + escaped;
}

} // namespace dft
