#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dft {

// The words of dft extract's progress line, without the means of drawing it.

// Where one container's reading stands.
struct ProgressFacts {
  std::string_view Container;
  std::uint64_t Done = 0;  // the bytes of the container that the reading has passed
  std::uint64_t Total = 0; // the container's size
  double Seconds = 0;      // since the container was opened
  // The container's place in the run, from 1, and the run's containers: shown
  // as "3/40" when the run has several.
  std::size_t Position = 1, Count = 1;
  std::string_view Entry; // the entry under way; empty before the first one
};

// "3/40 CONTAINER  DONE of TOTAL  P%", then, once bytes were done in
// measurable time, "  RATE/s  M:SS left", then "  ENTRY". At most width - 1
// bytes, so that the line never wraps: where it does not fit, the entry is
// shortened in the middle ("text/lo...ry.txt") or left out, then the
// container's name is shortened in the middle, but kept to at least
// MinimalName bytes, the figures cut instead. A width of 0 is taken as 80.
inline constexpr std::size_t MinimalName = 16;
std::string ProgressText(const ProgressFacts& facts, std::size_t width);

// A byte count for people: "512 B", "1.5 KiB", "412.3 MiB", "1.0 GiB".
std::string ByteCount(std::uint64_t bytes);

// Seconds for people, rounded up: "0:07", "12:40", "1:02:03".
std::string Duration(double seconds);

} // namespace dft
