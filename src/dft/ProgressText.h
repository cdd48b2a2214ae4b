#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The words of dft extract's progress line, without the means of drawing it.

// Where one container's extraction stands.
struct ProgressFacts {
  std::string_view Container;
  std::uint64_t Done = 0;  // the bytes of the container that the reading has passed
  std::uint64_t Total = 0; // the container's size
  double Seconds = 0;      // since the container was opened
};

// "CONTAINER  DONE of TOTAL  P%", then, once bytes were done in measurable
// time, "  RATE/s  M:SS left". At most width - 1 bytes, so that the line
// never wraps: a long container name loses its beginning to "...", and
// what still does not fit is cut. A width of 0 is taken as 80.
std::string ProgressText(const ProgressFacts& facts, std::size_t width);

// A byte count for people: "512 B", "1.5 KiB", "412.3 MiB", "1.0 GiB".
std::string ByteCount(std::uint64_t bytes);

// Seconds for people, rounded up: "0:07", "12:40", "1:02:03".
std::string Duration(double seconds);
