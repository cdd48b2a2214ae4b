#include "commands/ProgressText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace dft {

namespace {

constexpr std::size_t DefaultWidth = 80;
constexpr std::string_view Ellipsis = "...";

// The bytes of a UTF-8 sequence after its first byte.
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The last bytes of text that fit in room, not starting inside a character.
std::string_view Tail(std::string_view text, std::size_t room) {
  if (text.size() <= room) return text;
  std::size_t start = text.size() - room;
  while (start < text.size() && IsContinuationByte(text[start]))
    ++start;
  return text.substr(start);
}

// The first bytes of text that fit in room, not ending inside a character.
std::string_view Head(std::string_view text, std::size_t room) {
  if (text.size() <= room) return text;
  std::size_t end = room;
  while (end > 0 && IsContinuationByte(text[end]))
    --end;
  return text.substr(0, end);
}

// The text in at most room bytes: whole, or its beginning and its end around
// "...", neither cut inside a character.
std::string Middle(std::string_view text, std::size_t room) {
  if (text.size() <= room) return std::string(text);
  if (room <= Ellipsis.size()) return std::string(Head(text, room));
  const std::size_t rest = room - Ellipsis.size();
  const std::string_view head = Head(text, rest / 2);
  return std::string(head) + std::string(Ellipsis) + std::string(Tail(text, rest - head.size()));
}

std::string Figures(const ProgressFacts& facts) {
  const std::uint64_t done = std::min(facts.Done, facts.Total);
  const std::uint64_t percent = facts.Total == 0 ? 100 : done * 100 / facts.Total;
  std::string figures = ByteCount(done) + " of " + ByteCount(facts.Total) + "  " + std::to_string(percent) + "%";
  if (done > 0 && facts.Seconds > 0) {
    const double rate = static_cast<double>(done) / facts.Seconds;
    figures += "  " + ByteCount(static_cast<std::uint64_t>(rate)) + "/s  " +
               Duration(static_cast<double>(facts.Total - done) / rate) + " left";
  }
  return figures;
}

} // namespace

std::string ProgressText(const ProgressFacts& facts, std::size_t width) {
  const std::size_t room = (width == 0 ? DefaultWidth : width) - 1;
  const std::string position =
      facts.Count > 1 ? std::to_string(facts.Position) + "/" + std::to_string(facts.Count) + " " : std::string();
  const std::string figures = "  " + Figures(facts);
  const std::string fixed = position + std::string(facts.Container) + figures;
  if (!facts.Entry.empty() && fixed.size() + 2 + std::min(facts.Entry.size(), MinimalName) <= room)
    return fixed + "  " + Middle(facts.Entry, room - fixed.size() - 2);
  // No room for the entry: the container's name gives way, down to a part
  // of it that still tells which one it is; then the figures do.
  const std::size_t nameRoom = room > position.size() + figures.size() ? room - position.size() - figures.size() : 0;
  const std::string name = Middle(facts.Container, std::max(nameRoom, std::min(facts.Container.size(), MinimalName)));
  return std::string(Head(position + name + figures, room));
}

std::string ByteCount(std::uint64_t bytes) {
  if (bytes < 1024) return std::to_string(bytes) + " B";
  constexpr const char* Units[] = {"KiB", "MiB", "GiB", "TiB"};
  double value = static_cast<double>(bytes) / 1024;
  std::size_t unit = 0;
  // 1023.96 KiB would print as 1024.0 KiB: the next unit takes it.
  while (value >= 1023.95 && unit + 1 < std::size(Units)) {
    value /= 1024;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %s", value, Units[unit]);
  return text;
}

std::string Duration(double seconds) {
  // Past 99:59:59 the figure says nothing more.
  const auto whole = static_cast<std::uint64_t>(std::ceil(std::clamp(seconds, 0.0, 359999.0)));
  char text[48];
  if (whole >= 3600) {
    std::snprintf(text, sizeof text, "%llu:%02llu:%02llu", static_cast<unsigned long long>(whole / 3600),
                  static_cast<unsigned long long>(whole / 60 % 60), static_cast<unsigned long long>(whole % 60));
  } else {
    std::snprintf(text, sizeof text, "%llu:%02llu", static_cast<unsigned long long>(whole / 60),
                  static_cast<unsigned long long>(whole % 60));
  }
  return text;
}

} // namespace dft
