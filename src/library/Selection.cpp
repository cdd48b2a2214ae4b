/*
 * Decides which entries a set of include and exclude patterns selects. Takes judges a path and
 * marks the includes that match it, and Meets extends that to whole entries. UnmatchedIncludes
 * reads those marks, so it tells something useful only after the paths have been asked about.
 */
#include "dft/Selection.h"

#include <algorithm>

#include "library/PathPattern.h"

namespace dft {

struct Selection::Patterns {
  struct Include {
    std::string Text;
    PathPattern Pattern;
    bool Matched = false;
  };

  std::vector<Include> Includes;
  std::vector<PathPattern> Excludes;
};

Selection::Selection(const std::vector<std::string>& includes, const std::vector<std::string>& excludes, bool ignoreCase)
    : patterns_(std::make_unique<Patterns>()) {
  const auto letterCase = ignoreCase ? PathPattern::LetterCase::Ignored : PathPattern::LetterCase::Counts;
  for (const std::string& include : includes)
    patterns_->Includes.push_back({.Text = include, .Pattern = PathPattern(include, letterCase)});
  for (const std::string& exclude : excludes)
    patterns_->Excludes.emplace_back(exclude, letterCase);
}

// Moving and destruction are defined here because unique_ptr needs the complete Patterns to delete
// it. A moved-from Selection holds no patterns and must not be asked anything.
Selection::Selection(Selection&&) noexcept = default;
Selection& Selection::operator=(Selection&&) noexcept = default;
Selection::~Selection() = default;

bool Selection::Takes(const std::string& path) {
  // With no includes, every path starts out as included.
  bool included = patterns_->Includes.empty();
  // No early exit: a path that matches two includes has to mark both, and it marks them even when
  // an exclude then rejects it.
  for (Patterns::Include& include : patterns_->Includes) {
    if (!include.Pattern.Matches(path)) continue;
    include.Matched = true;
    included = true;
  }
  return included && std::ranges::none_of(patterns_->Excludes, [&](const PathPattern& exclude) { return exclude.Matches(path); });
}

bool Selection::Meets(const Entry& entry) {
  // The patterns are asked first, so that an include is marked as matched
  // also by an entry that is met anyway.
  const bool taken = !entry.Path || Takes(*entry.Path);
  return taken || std::ranges::any_of(entry.Problems, [](const Problem& problem) { return problem.NotReached.has_value(); });
}

std::vector<std::string> Selection::UnmatchedIncludes() const {
  std::vector<std::string> unmatched;
  for (const Patterns::Include& include : patterns_->Includes)
    if (!include.Matched) unmatched.push_back(include.Text);
  return unmatched;
}

} // namespace dft
