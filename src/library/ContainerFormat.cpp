/*
 * Looks up formats by row: a name comes from the format's row, and a name or extension is sought
 * through FormatTable, where the first row that agrees wins and nullopt means none does.
 */
#include "dft/ContainerFormat.h"

#include <algorithm>

#include "library/FormatTable.h"
#include "platform/Paths.h"

namespace dft {

namespace {

// Only the path's side is lowered, so a row's extension holding a capital would never match.
bool HasExtension(const std::string& path, std::string_view lowerCaseExtension) {
  const std::string_view extension = platform::Extension(path);
  return std::equal(extension.begin(), extension.end(), lowerCaseExtension.begin(), lowerCaseExtension.end(),
                    [](char a, char b) { return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b; });
}

} // namespace

std::string_view FormatName(ContainerFormat format) { return RowOf(format).Name; }

std::optional<ContainerFormat> FormatNamed(std::string_view name) {
  for (const FormatRow* row : FormatTable())
    if (row->Name == name) return row->Format;
  return std::nullopt;
}

std::optional<ContainerFormat> FormatOfExtension(const std::string& path) {
  // A row with an empty extension is passed over: it would equal a path's empty one.
  for (const FormatRow* row : FormatTable())
    if (!row->Extension.empty() && HasExtension(path, row->Extension)) return row->Format;
  return std::nullopt;
}

} // namespace dft
