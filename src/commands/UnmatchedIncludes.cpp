/*
 * Reports each include pattern that the selection never saw match, one error line each; with none
 * it prints nothing and the outcome stays Clean.
 */
#include "commands/UnmatchedIncludes.h"

#include "commands/EscapedName.h"

namespace dft {

Outcome NameUnmatchedIncludes(const Selection& selection, Output& messages) {
  Outcome outcome = Outcome::Clean;
  for (const std::string& pattern : selection.UnmatchedIncludes()) {
    messages.ErrorLine("dft: --include " + EscapedName(pattern) + ": matched no entry");
    outcome = Outcome::Faulty;
  }
  return outcome;
}

} // namespace dft
