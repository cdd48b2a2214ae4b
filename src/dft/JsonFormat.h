#pragma once

#include <string>
#include <string_view>

#include "dft/Entry.h"
#include "dft/Tally.h"

// dft's JSON Lines: each one JSON object, without its line end. Strings are
// valid UTF-8; a name that is not keeps its exact bytes beside it as
// lowercase hexadecimal (see Utf8.h).

// An entry of a listing: container, index, kind, method (skipped entries),
// size, packed_size, offset, path (and path_bytes); for a sound also
// format_tag, channels, sample_rate, byte_rate, block_align,
// bits_per_sample, duration. Sizes the layout does not tell are null.
std::string EntryJson(std::string_view container, const Entry& entry);

// A problem of test: type "problem", container, index, path (null when not
// known), severity ("damaged", "refused", "warning"), problem (a stable
// word), message; for a chunk also chunk, chunk_offset, produced, declared;
// for a walk that ends there also not_reached.
std::string ProblemJson(std::string_view container, const Entry& entry, const Problem& problem);

// The end of test's check of a container: type "summary", container,
// checked, damaged, refused, warnings, not_reached.
std::string SummaryJson(std::string_view container, const Tally& tally);

// A container that could not be read: type "failure", container, message.
std::string FailureJson(std::string_view container, std::string_view message);
