/*
 * Builds the patterns once, then tests each path against them and marks the includes that match.
 * The marks build up over calls, so UnmatchedIncludes is complete only after the last Takes.
 */
#include "dft/Selection.h"

#include <algorithm>

Selection::Selection(const std::vector<std::string>& includes, const std::vector<std::string>& excludes) {
  for (const std::string& include : includes)
    includes_.push_back({.Text = include, .Pattern = PathPattern(include)});
  for (const std::string& exclude : excludes)
    excludes_.emplace_back(exclude);
}

bool Selection::Takes(const std::string& path) {
  // Without includes a path starts out as taken, and only an exclude can reject it.
  bool included = includes_.empty();
  for (Include& include : includes_) {
    if (!include.Pattern.Matches(path)) continue;
    include.Matched = true;
    included = true;
  }
  return included && std::ranges::none_of(excludes_, [&](const PathPattern& exclude) { return exclude.Matches(path); });
}

std::vector<std::string> Selection::UnmatchedIncludes() const {
  std::vector<std::string> unmatched;
  for (const Include& include : includes_)
    if (!include.Matched) unmatched.push_back(include.Text);
  return unmatched;
}
