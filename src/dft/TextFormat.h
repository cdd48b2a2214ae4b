#pragma once

#include <string>
#include <string_view>

#include "dft/Entry.h"
#include "dft/ExtractTally.h"
#include "dft/Tally.h"

// dft's lines for people, without their line ends. The names of containers
// and entries in them are escaped (see EscapedName.h): each line stays one
// line, whatever a name holds.

// An entry of a listing, in columns: its kind (with the packing method of a
// skipped entry), its size and its size in the container ("-" when the layout
// does not tell), for a sound its channels, sample rate, bits per sample and
// duration, and last its path.
std::string ListingLine(const Entry& entry);

// "dft: CONTAINER: ENTRY: what", the what of a refusal after "refused: ", of
// a warning after "warning: ".
std::string ProblemLine(std::string_view container, const Entry& entry, const Problem& problem);

// "dft: CONTAINER: what": about the container as a whole, or, with an entry
// name, about a name given on the command line.
std::string MessageLine(std::string_view container, std::string_view what);
std::string MessageLine(std::string_view container, std::string_view entryName, std::string_view what);

// "CONTAINER: N entries checked, D damaged, R refused, W warnings".
std::string SummaryLine(std::string_view container, const Tally& tally);

// "CONTAINER: E extracted, S skipped, R refused, D damaged, F failed".
std::string ExtractSummaryLine(std::string_view container, const ExtractTally& tally);
