/*
 * Builds the lines of text that people read: listings, problem messages and summaries. Each
 * function returns a string without a line end and writes nothing itself. The header, entry and
 * totals lines of a listing share LeadingColumns, which keeps their columns aligned, and the
 * message lines come together in the two MessageLine overloads. Container and entry names pass
 * through EscapedName on their way into a line.
 */
#include "commands/TextFormat.h"

#include <cstdio>

#include "commands/EscapedName.h"
#include "commands/HumanSize.h"

namespace dft {

namespace {

// A dash marks a value that is not known, which keeps it apart from a real 0.
std::string Number(const std::optional<std::uint64_t>& value) { return value ? std::to_string(*value) : "-"; }

std::string SizeText(const std::optional<std::uint64_t>& bytes, const ListingStyle& style) {
  if (!bytes) return "-";
  return style.HumanReadable ? HumanSize(*bytes) : std::to_string(*bytes);
}

// Widths count bytes, and a text longer than its column is left whole: it pushes the rest of the
// line to the right and loses nothing.
std::string PaddedRight(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string PaddedLeft(const std::string& text, std::size_t width) {
  return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

std::string Seconds(const std::optional<double>& seconds) {
  if (!seconds) return "-";
  char digits[32];
  std::snprintf(digits, sizeof digits, "%.3f", *seconds);
  return digits;
}

// Stereo at 44100 Hz with 16 bits and 1.5 seconds gives " 2 ch  44100 Hz 16 bit     1.500 s", then
// two blanks before the path.
std::string SoundColumns(const SoundFacts& sound) {
  return PaddedLeft(std::to_string(sound.Channels), 2) + " ch " + PaddedLeft(std::to_string(sound.SampleRate), 6) + " Hz " +
         PaddedLeft(std::to_string(sound.BitsPerSample), 2) + " bit " + PaddedLeft(Seconds(sound.DurationSeconds()), 9) + " s  ";
}

// Damage is the plain case and gets no word in front of its message; only the other two levels are
// marked.
std::string_view SeverityWords(Severity level) {
  switch (level) {
  case Severity::Refused: return "refused: ";
  case Severity::Warning: return "warning: ";
  case Severity::Damaged: break;
  }
  return "";
}

// "N entries checked, D damaged, R refused, W warnings".
std::string Counts(const Tally& tally) {
  return std::to_string(tally.Checked()) + " entries checked, " + std::to_string(tally.Damaged()) + " damaged, " +
         std::to_string(tally.Refused()) + " refused, " + std::to_string(tally.Warnings()) + " warnings";
}

} // namespace

namespace {

// The columns every listing line begins with: the kind, the two sizes; with
// -l also the packing method, the chunks, the stretch and the offset.
std::string LeadingColumns(std::string kind, const std::string& size, const std::string& packed, const std::string& method,
                           const std::string& chunks, const std::string& span, const std::string& offset,
                           const ListingStyle& style) {
  // The path begins after 38 bytes, or after 76 with the long style, as long as no value outgrows
  // its column.
  std::string line = PaddedRight(std::move(kind), 10) + " " + PaddedLeft(size, 12) + " " + PaddedLeft(packed, 12);
  if (style.Long)
    line += " " + PaddedLeft(method, 6) + " " + PaddedLeft(chunks, 6) + " " + PaddedLeft(span, 12) + " " + PaddedLeft(offset, 10);
  return line + "  ";
}

// ", packed to N %", the packed size as a share of the size; nothing for a
// size of 0.
std::string PackedShare(const ListingTotals& totals) {
  // A ratio of 0.457 gives ", packed to 46 %"; the doubled percent sign prints as one.
  const auto ratio = totals.Ratio();
  if (!ratio) return "";
  char digits[48];
  std::snprintf(digits, sizeof digits, ", packed to %.0f %%", *ratio * 100.0);
  return digits;
}

} // namespace

std::string ListingHeader(const ListingStyle& style) {
  return LeadingColumns("kind", "size", "packed", "method", "chunks", "span", "offset", style) + "path";
}

std::string ListingLine(const Entry& entry, const ListingStyle& style) {
  std::string kind(KindName(entry.Kind));
  if (entry.Kind == EntryKind::Skipped) kind += " " + std::to_string(entry.Method);
  // Only these kinds show their method number; the others get a dash in that column.
  const bool archive = entry.Kind == EntryKind::Stored || entry.Kind == EntryKind::Chunked || entry.Kind == EntryKind::Skipped;
  std::string line = LeadingColumns(kind, SizeText(entry.Size, style), SizeText(entry.PackedSize, style),
                                    archive ? std::to_string(entry.Method) : "-", Number(entry.Chunks),
                                    SizeText(entry.SpanSize, style), std::to_string(entry.Offset), style);
  // Only sounds have these columns, so their names start further right than those of other
  // entries.
  if (entry.Sound) line += SoundColumns(*entry.Sound);
  return line + EscapedName(EntryLabel(entry));
}

// Optional parts follow the entry count in a fixed order, as in "12 entries in 3 containers (2 of
// unknown size), packed to 46 %".
std::string ListingTotalsLine(const ListingTotals& totals, std::size_t containers, const ListingStyle& style) {
  std::string what = std::to_string(totals.Entries) + (totals.Entries == 1 ? " entry" : " entries");
  if (containers > 1) what += " in " + std::to_string(containers) + " containers";
  if (totals.UnknownSizes > 0) what += " (" + std::to_string(totals.UnknownSizes) + " of unknown size)";
  what += PackedShare(totals);
  // The empty texts become blanks in the long style, so that the words after them still stand in
  // the path column.
  return LeadingColumns("total", SizeText(totals.Size, style), SizeText(totals.PackedSize, style), "", "", "", "", style) + what;
}

std::string ProblemLine(std::string_view container, const Entry& entry, const Problem& problem) {
  return MessageLine(container, EntryLabel(entry), std::string(SeverityWords(problem.Level)) + problem.Message);
}

// Only the container's name is escaped here and what is joined unchanged, which is why the
// overload with an entry name escapes that name before it calls this one.
std::string MessageLine(std::string_view container, std::string_view what) {
  return "dft: " + EscapedName(container) + ": " + std::string(what);
}

std::string MessageLine(std::string_view container, std::string_view entryName, std::string_view what) {
  return MessageLine(container, EscapedName(entryName) + ": " + std::string(what));
}

std::string SummaryLine(std::string_view container, const Tally& tally) { return EscapedName(container) + ": " + Counts(tally); }

std::string UnreadableSummaryLine(std::string_view container, std::string_view why) {
  return EscapedName(container) + ": unreadable: " + std::string(why);
}

// RunTest passes the number of containers given, so the unreadable ones are among them, while its
// tally holds the counts of those read to the end.
std::string TotalsLine(std::size_t containers, std::size_t unreadable, const Tally& tally) {
  return "total: " + std::to_string(containers) + " containers, " + std::to_string(unreadable) + " unreadable: " + Counts(tally);
}

std::string ExtractSummaryLine(std::string_view container, const ExtractCounts& tally) {
  // Each word brings its own separator, and the last has none. All five counts are printed, also
  // when they are 0, so the line keeps one shape.
  const auto count = [&](EntryFate fate, std::string_view word) {
    return std::to_string(tally.Of(fate)) + " " + std::string(word);
  };
  return EscapedName(container) + ": " + count(EntryFate::Extracted, "extracted, ") + count(EntryFate::Skipped, "skipped, ") +
         count(EntryFate::Refused, "refused, ") + count(EntryFate::Damaged, "damaged, ") + count(EntryFate::Failed, "failed");
}

} // namespace dft
