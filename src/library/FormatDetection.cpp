/*
 * Tells a file's format by the cheapest evidence first: a known extension settles it without
 * opening the file, otherwise each row may claim it from the path, size and first four bytes. When
 * no row does, the second function opens the file again for its size alone and words the reason.
 */
#include "library/FormatDetection.h"

#include <array>
#include <cstdint>

#include "formats/bank/BankLayout.h"
#include "library/FormatTable.h"
#include "platform/Files.h"

namespace dft {

std::optional<ContainerFormat> DetectFormat(const std::string& path) {
  if (const auto format = FormatOfExtension(path)) return format;
  std::uint64_t size = 0;
  std::array<char, 4> first{};
  std::size_t firstRead = 0;
  {
    platform::BinaryFile file = platform::BinaryFile::OpenForReading(path);
    size = file.Remaining();
    // A file under four bytes is not read at all: the rows then get its size with an empty span,
    // not a partial signature.
    if (size >= first.size()) {
      file.Read(first);
      firstRead = first.size();
    }
  }
  for (const FormatRow* row : FormatTable())
    if (row->Claims && row->Claims(path, size, std::span<const char>(first).first(firstRead))) return row->Format;
  return std::nullopt;
}

std::string UndetectedFormatWords(const std::string& path) {
  const std::uint64_t size = platform::BinaryFile::OpenForReading(path).Remaining();
  constexpr std::string_view Decides = "; --format arch01, bndl or bank decides";
  if (size == 0) return "cannot tell the format of an empty file" + std::string(Decides);
  const std::string found = "cannot tell the format: no .arch01 or .bndl extension, no BNDL signature, and ";
  if (size < BankHeader::Size)
    return found + std::to_string(size) + (size == 1 ? " byte is" : " bytes are") + " too few for a sound bank" +
           std::string(Decides);
  return found + "no sound bank's layout" + std::string(Decides);
}

} // namespace dft
