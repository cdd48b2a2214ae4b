#include "commands/HumanSize.h"

#include <array>

namespace dft {

std::string HumanSize(std::uint64_t bytes) {
  if (bytes < 1024) return std::to_string(bytes);
  constexpr std::array<char, 6> units = {'K', 'M', 'G', 'T', 'P', 'E'};
  // The size in tenths of the unit, rounded up at each step.
  std::size_t unit = 0;
  std::uint64_t whole = bytes;
  while (true) {
    const std::uint64_t tenths = whole / 1024 * 10 + ((whole % 1024) * 10 + 1023) / 1024;
    const std::uint64_t shown = tenths < 100 ? tenths : (tenths + 9) / 10 * 10; // whole units from 10 on
    if (shown < 10240 || unit + 1 == units.size()) {
      if (shown < 100) return std::to_string(shown / 10) + "." + std::to_string(shown % 10) + units[unit];
      return std::to_string(shown / 10) + units[unit];
    }
    whole = (whole + 1023) / 1024;
    ++unit;
  }
}

} // namespace dft
