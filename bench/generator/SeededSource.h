#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// Every number and byte of the benchmark data comes from one of these, so
// that one seed gives the same containers on every machine.
class SeededSource {
public:
  explicit SeededSource(std::uint64_t seed) : state_(seed) {}

  std::uint64_t Next();
  // Uniform in [low, high].
  std::uint64_t Between(std::uint64_t low, std::uint64_t high);
  // Spread evenly over the logarithms of [low, high]: as many sizes between 1
  // and 2 KiB as between 1 and 2 MiB.
  std::uint64_t LogBetween(std::uint64_t low, std::uint64_t high);
  // Bytes that do not compress, like sound samples or packed media.
  std::string NoiseBytes(std::size_t size);
  // Words from a small vocabulary in lines: text that zlib packs about 3:1.
  std::string TextBytes(std::size_t size);

private:
  std::uint64_t state_;
  std::vector<std::string> vocabulary_;
};

} // namespace bench
