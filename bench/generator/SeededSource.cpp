/*
 * Generates repeatable numbers, noise and text from one 64-bit state. Everything draws through
 * Next, so each call depends on how many draws came before it.
 */
#include "SeededSource.h"

#include <cmath>
#include <cstring>

namespace bench {

namespace {

constexpr std::size_t VocabularySize = 256;

} // namespace

std::uint64_t SeededSource::Next() {
  // splitmix64
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

// high must not be below low, and the full 64-bit range is not allowed, as its count would wrap to
// 0.
std::uint64_t SeededSource::Between(std::uint64_t low, std::uint64_t high) { return low + Next() % (high - low + 1); }

std::uint64_t SeededSource::LogBetween(std::uint64_t low, std::uint64_t high) {
  // Keeps the top 53 bits, as many as a double holds exactly.
  const double unit = static_cast<double>(Next() >> 11) / 9007199254740992.0; // [0, 1)
  // low must be above 0. Halfway between 1 KiB and 4 KiB (unit 0.5) lies 2 KiB.
  const double value =
      std::exp(std::log(static_cast<double>(low)) + unit * std::log(static_cast<double>(high) / static_cast<double>(low)));
  return std::min(high, std::max(low, static_cast<std::uint64_t>(value)));
}

std::string SeededSource::NoiseBytes(std::size_t size) {
  std::string bytes(size, '\0');
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    const std::uint64_t word = Next();
    std::memcpy(&bytes[i], &word, 8);
  }
  // Draws once more even when no bytes are left over.
  for (const std::uint64_t word = Next(); i < size; ++i)
    bytes[i] = static_cast<char>(word >> (8 * (i % 8)));
  return bytes;
}

std::string SeededSource::TextBytes(std::size_t size) {
  // The first call also spends draws on the vocabulary.
  if (vocabulary_.empty()) {
    for (std::size_t i = 0; i < VocabularySize; ++i) {
      std::string word;
      for (auto length = Between(2, 9); length > 0; --length)
        word += static_cast<char>('a' + Between(0, 25));
      vocabulary_.push_back(word);
    }
  }
  std::string text;
  text.reserve(size + 16);
  while (text.size() < size) {
    const std::uint64_t pick = Next();
    text += vocabulary_[pick % VocabularySize];
    text += (pick >> 32) % 12 == 0 ? '\n' : ' ';
  }
  text.resize(size);
  return text;
}

} // namespace bench
