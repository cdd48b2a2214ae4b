/*
 * Builds lines for people from padded columns, counts and messages. Container and entry names are
 * escaped where they are put into a line, so callers pass them raw; the message text after them
 * goes in unchanged. A value the entry does not tell becomes "-", which keeps its column filled.
 */
#include "dft/TextFormat.h"

#include <cstdio>

#include "dft/EscapedName.h"

namespace {

std::string Number(const std::optional<std::uint64_t>& value) { return value ? std::to_string(*value) : "-"; }

// Text as long as the width or longer stays whole: a long value pushes the later columns to the
// right and is never cut.
std::string PaddedRight(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// Lines numbers up at their last digit: "1234" in width 12 gets eight blanks before it.
std::string PaddedLeft(const std::string& text, std::size_t width) {
  return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

// Three decimals, so 1.5 gives "1.500". The buffer bounds the result: snprintf cuts a longer
// number to 31 characters and the ending zero.
std::string Seconds(const std::optional<double>& seconds) {
  if (!seconds) return "-";
  char digits[32];
  std::snprintf(digits, sizeof digits, "%.3f", *seconds);
  return digits;
}

std::string SoundColumns(const SoundFacts& sound) {
  return PaddedLeft(std::to_string(sound.Channels), 2) + " ch " + PaddedLeft(std::to_string(sound.SampleRate), 6) + " Hz " +
         PaddedLeft(std::to_string(sound.BitsPerSample), 2) + " bit " + PaddedLeft(Seconds(sound.DurationSeconds()), 9) + " s  ";
}

// Damage has no prefix and takes the empty string after the switch. The views point to literals,
// so they outlast the call.
std::string_view SeverityWords(Severity level) {
  switch (level) {
  case Severity::Refused: return "refused: ";
  case Severity::Warning: return "warning: ";
  case Severity::Damaged: break;
  }
  return "";
}

} // namespace

std::string ListingLine(const Entry& entry) {
  std::string kind(KindName(entry.Kind));
  // The method joins the kind before padding, so both share the column of width 10.
  if (entry.Kind == EntryKind::Skipped) kind += " " + std::to_string(entry.Method);
  std::string line =
      PaddedRight(kind, 10) + " " + PaddedLeft(Number(entry.Size), 12) + " " + PaddedLeft(Number(entry.SpanSize), 12) + "  ";
  if (entry.Sound) line += SoundColumns(*entry.Sound);
  // The path comes last because its length varies; an entry without one ends in an empty name.
  return line + EscapedName(entry.Path.value_or(""));
}

std::string ProblemLine(std::string_view container, const Entry& entry, const Problem& problem) {
  return MessageLine(container, EntryLabel(entry), std::string(SeverityWords(problem.Level)) + problem.Message);
}

std::string MessageLine(std::string_view container, std::string_view what) {
  return "dft: " + EscapedName(container) + ": " + std::string(what);
}

// Escapes only the entry name, since the overload it calls escapes the container; doing both here
// would escape the container twice.
std::string MessageLine(std::string_view container, std::string_view entryName, std::string_view what) {
  return MessageLine(container, EscapedName(entryName) + ": " + std::string(what));
}

std::string SummaryLine(std::string_view container, const Tally& tally) {
  return EscapedName(container) + ": " + std::to_string(tally.Checked()) + " entries checked, " +
         std::to_string(tally.Damaged()) + " damaged, " + std::to_string(tally.Refused()) + " refused, " +
         std::to_string(tally.Warnings()) + " warnings";
}

// Each word brings its own comma and blank, so the last one, "failed", ends the line without them.
std::string ExtractSummaryLine(std::string_view container, const ExtractTally& tally) {
  const auto count = [&](EntryFate fate, std::string_view word) {
    return std::to_string(tally.Of(fate)) + " " + std::string(word);
  };
  return EscapedName(container) + ": " + count(EntryFate::Extracted, "extracted, ") + count(EntryFate::Skipped, "skipped, ") +
         count(EntryFate::Refused, "refused, ") + count(EntryFate::Damaged, "damaged, ") + count(EntryFate::Failed, "failed");
}
