/*
 * Turns the include and exclude texts into patterns, asks them about each entry, and reports the
 * includes that stayed unmatched. The Matched flags gather over the life of one Selection, so a
 * run shares a single one between its containers and calls NameUnmatchedIncludes after the last.
 */
#include "commands/Selection.h"

#include <algorithm>

#include "commands/EscapedName.h"

namespace dft {

Selection::Selection(const std::vector<std::string>& includes, const std::vector<std::string>& excludes,
                     PathPattern::LetterCase letterCase) {
  for (const std::string& include : includes)
    includes_.push_back({.Text = include, .Pattern = PathPattern(include, letterCase)});
  for (const std::string& exclude : excludes)
    excludes_.emplace_back(exclude, letterCase);
}

bool Selection::Takes(const std::string& path) {
  // Without includes every path starts as taken, and only an exclude can turn it down.
  bool included = includes_.empty();
  for (Include& include : includes_) {
    if (!include.Pattern.Matches(path)) continue;
    include.Matched = true;
    included = true;
  }
  return included && std::ranges::none_of(excludes_, [&](const PathPattern& exclude) { return exclude.Matches(path); });
}

bool Selection::Meets(const Entry& entry) {
  // The patterns are asked first, so that an include is marked as matched
  // also by an entry that is met anyway.
  const bool taken = !entry.Path || Takes(*entry.Path);
  // Having a value is what counts here: a NotReached of 0 also makes the entry met.
  return taken || std::ranges::any_of(entry.Problems, [](const Problem& problem) { return problem.NotReached.has_value(); });
}

std::vector<std::string> Selection::UnmatchedIncludes() const {
  std::vector<std::string> unmatched;
  // An include given twice is two elements, so it is named twice when nothing matched.
  for (const Include& include : includes_)
    if (!include.Matched) unmatched.push_back(include.Text);
  return unmatched;
}

PathPattern::LetterCase LetterCaseOf(bool ignoreCase) {
  return ignoreCase ? PathPattern::LetterCase::Ignored : PathPattern::LetterCase::Counts;
}

Outcome NameUnmatchedIncludes(const Selection& selection, Output& messages) {
  Outcome outcome = Outcome::Clean;
  for (const std::string& pattern : selection.UnmatchedIncludes()) {
    messages.ErrorLine("dft: --include " + EscapedName(pattern) + ": matched no entry");
    outcome = Outcome::Faulty;
  }
  return outcome;
}

} // namespace dft
