/*
 * Turns an internal failure into the public Error kind that its code selects, keeping code and
 * words. Codes outside the listed ones leave as plain Error, so every path throws, as [[noreturn]]
 * requires.
 */
#include "library/RaisedErrors.h"

#include "failures/UnreadableContainer.h"

namespace dft {

void RaiseAsError(const Exception& failure) {
  const std::string code = FailureCode(failure);
  const std::string words = FailureWords(failure);
  if (code == "not-this-format" || code == "unknown-format") throw NotThisFormat(code, words);
  if (code == "not-found") throw NotFound(code, words);
  if (code == "usage") throw UsageError(code, words);
  if (code == "not-a-file" || code == "io" || code == "cut-short" || code == "changed" || code == "not-a-wave" ||
      code == "not-a-template")
    throw CannotOpen(code, words);
  throw Error(code, words);
}

} // namespace dft
