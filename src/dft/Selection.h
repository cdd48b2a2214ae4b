#pragma once

#include <string>
#include <vector>

#include "dft/PathPattern.h"

// Which entries dft extract takes: an entry is taken when its path matches
// some include (or no include is given) and no exclude. The selection
// remembers which includes matched an entry, so that a pattern that took
// nothing can be named.
class Selection {
public:
  Selection(const std::vector<std::string>& includes, const std::vector<std::string>& excludes);

  // Whether the entry of that path is taken. Every include is tried, so
  // that each one that matches is marked, also where an exclude wins.
  bool Takes(const std::string& path);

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
