#pragma once

#include <string>
#include <string_view>

#include "commands/ListingTotals.h"
#include "commands/Tally.h"
#include "dft/Entry.h"
#include "dft/Extractor.h"

namespace dft {

// dft's lines for people, without their line ends. The names of containers
// and entries in them are escaped (see EscapedName.h): each line stays one
// line, whatever a name holds.

// How list shows its lines: -l, -h.
struct ListingStyle {
  bool Long = false;          // also the packing method, chunks, stretch and offset
  bool HumanReadable = false; // sizes as ls -h writes them
};

// An entry of a listing, in columns: its kind (with the packing method of a
// skipped entry), its size and its data's size as stored ("-" when the
// layout does not tell); with -l its packing method, chunks, the stretch of
// the container it takes and its offset; for a sound its channels, sample
// rate, bits per sample and duration; last its path, or #INDEX for an
// entry that has none, as messages name it.
std::string ListingLine(const Entry& entry, const ListingStyle& style);
// The line that names the columns, above a container's entries.
std::string ListingHeader(const ListingStyle& style);
// "total", the totals of the sizes known, then the number of entries (and of
// containers, for a grand total), those of unknown size, and the packed size
// as a share of the size.
std::string ListingTotalsLine(const ListingTotals& totals, std::size_t containers, const ListingStyle& style);

// "dft: CONTAINER: ENTRY: what", the what of a refusal after "refused: ", of
// a warning after "warning: ".
std::string ProblemLine(std::string_view container, const Entry& entry, const Problem& problem);

// "dft: CONTAINER: what": about the container as a whole, or, with an entry
// name, about a name given on the command line.
std::string MessageLine(std::string_view container, std::string_view what);
std::string MessageLine(std::string_view container, std::string_view entryName, std::string_view what);

// "CONTAINER: N entries checked, D damaged, R refused, W warnings".
std::string SummaryLine(std::string_view container, const Tally& tally);

// "CONTAINER: unreadable: why": the summary of a container that could not be
// read.
std::string UnreadableSummaryLine(std::string_view container, std::string_view why);

// "total: C containers, U unreadable: N entries checked, D damaged, R
// refused, W warnings", over the containers of a run.
std::string TotalsLine(std::size_t containers, std::size_t unreadable, const Tally& tally);

// "CONTAINER: E extracted, S skipped, R refused, D damaged, F failed".
std::string ExtractSummaryLine(std::string_view container, const ExtractCounts& tally);

} // namespace dft
