#pragma once

#include <array>

#include <cstdint>
#include <string>
#include <string_view>

#include "commands/ListingTotals.h"
#include "commands/Tally.h"
#include "dft/ContainerFormat.h"
#include "dft/Entry.h"

namespace dft {

// dft's JSON Lines: each one JSON object, without its line end, with a
// "type" member that says which record it is. Strings are valid UTF-8; a
// name that is not keeps its exact bytes beside it as lowercase hexadecimal
// (see Utf8.h). The manual page gives every record's members; a member is
// added only with a new JsonSchema, which the container records carry.

inline constexpr int JsonSchema = 1;

// An entry of a listing: type "entry", container, index, kind, method
// (skipped entries), size, packed_size, span_size, offset, path (null when
// not known; path_bytes beside it when not UTF-8), refused and refusal (the
// word of the problem that refuses it, or null); for a sound also
// format_tag, channels, sample_rate, byte_rate, block_align,
// bits_per_sample, duration. Sizes the layout does not tell are null.
std::string EntryJson(std::string_view container, const Entry& entry);

// A container read through: type "container", schema, container, format,
// file_size, entries, size, packed_size, unknown_sizes.
std::string ContainerJson(std::string_view container, ContainerFormat format, std::uint64_t fileSize,
                          const ListingTotals& totals);

// A problem: type "problem", container, index, path (null when not known),
// severity ("damaged", "refused", "warning"), problem (a stable word),
// message; for a chunk also chunk, chunk_offset, produced, declared; for a
// walk that ends there also not_reached.
std::string ProblemJson(std::string_view container, const Entry& entry, const Problem& problem);

// The end of test's check of a container: type "summary", container,
// checked, damaged, refused, warnings, not_reached.
std::string SummaryJson(std::string_view container, const Tally& tally);

// A step of dft pack's plan: type "plan", container (the one written),
// step ("copy", "pack", "add", "drop", "keep"), index (the template
// entry's, null for an added file), path (the entry's, null when not known;
// path_bytes beside it when not UTF-8), file (the file packed, null when
// none is; file_bytes beside it when not UTF-8).
std::string PlanJson(std::string_view container, std::string_view step, std::optional<std::uint64_t> index,
                     const std::optional<std::string>& path, const std::optional<std::string>& file);

// What dft pack did or would do: type "packed", container, dry_run, and the
// count of each step: copy, pack, add, drop, keep.
std::string PackedJson(std::string_view container, bool dryRun, const std::array<std::uint64_t, 5>& steps);

// A container that could not be read: type "failure", container, schema, problem
// (a stable word, see FailureCode), message.
std::string FailureJson(std::string_view container, std::string_view code, std::string_view message);

} // namespace dft
