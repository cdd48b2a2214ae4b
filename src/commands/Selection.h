#pragma once

#include <string>
#include <vector>

#include "commands/Output.h"
#include "commands/PathPattern.h"
#include "commands/Tally.h"
#include "dft/Entry.h"

namespace dft {

// Which entries a command takes: an entry is taken when its path matches
// some include (or no include is given) and no exclude. The selection
// remembers which includes matched an entry, so that a pattern that took
// nothing can be named.
class Selection {
public:
  Selection(const std::vector<std::string>& includes, const std::vector<std::string>& excludes,
            PathPattern::LetterCase letterCase = PathPattern::LetterCase::Counts);

  // Whether the entry of that path is taken. Every include is tried, so
  // that each one that matches is marked, also where an exclude wins.
  bool Takes(const std::string& path);

  // Whether a command meets the entry: when its path is taken; when it has
  // no name, which no pattern can tell; and when its problem ends the walk,
  // since the entries behind it cannot be told either.
  bool Meets(const Entry& entry);

  // The includes that matched no path asked about, in the order given.
  std::vector<std::string> UnmatchedIncludes() const;

private:
  struct Include {
    std::string Text;
    PathPattern Pattern;
    bool Matched = false;
  };

  std::vector<Include> includes_;
  std::vector<PathPattern> excludes_;
};

// The letter case that --ignore-case asks for.
PathPattern::LetterCase LetterCaseOf(bool ignoreCase);

// Names each include that matched no entry of the run on standard error,
// "dft: --include PATTERN: matched no entry", as tar names a member not
// found: Faulty when there is one.
Outcome NameUnmatchedIncludes(const Selection& selection, Output& messages);

} // namespace dft
