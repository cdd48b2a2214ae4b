#pragma once

#include <string>

#include "failures/Failures.h"

namespace dft {

// A container that cannot be read as entries at all: not an existing file,
// a format that cannot be told, or a beginning that contradicts the format it
// was taken for; or an entry asked for that it does not hold.
class EUnreadableContainer : public Exception {
public:
  // A beginning that contradicts the format: code "not-this-format".
  explicit EUnreadableContainer(std::string message, RaiseSite site = CallerSite())
      : EUnreadableContainer("not-this-format", std::move(message), site) {}
  // code: the stable word of JSON's failure records.
  EUnreadableContainer(std::string code, std::string message, RaiseSite site = CallerSite())
      : Exception(std::move(message), site), code_(std::move(code)) {}
  std::string_view ClassName() const override { return "EUnreadableContainer"; }
  const std::string& Code() const { return code_; }

private:
  std::string code_;
};

// What a failure says in dft's messages: an unreadable container's own words;
// for any other failure its message as the tools' failure reports give it,
// ending in a full stop.
std::string FailureWords(const Exception& failure);

// The stable word for scripts of what a failure says: an unreadable
// container's code ("not-a-file", "unknown-format", "not-this-format",
// "not-found"),
// "cut-short" for a read beyond the end of the file, "io" for any other
// failed file operation, "out-of-memory", and "failed" for anything else.
std::string FailureCode(const Exception& failure);

} // namespace dft
