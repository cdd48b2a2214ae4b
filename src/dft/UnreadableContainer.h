#pragma once

#include <string>

#include "failures/Failures.h"

// A container that dft cannot read as entries at all: not an existing file,
// a format that cannot be told, or a beginning that contradicts the format it
// was taken for; or one that extract may not write, as its folder is another
// container's.
class EUnreadableContainer : public Exception {
public:
  explicit EUnreadableContainer(std::string message, RaiseSite site = CallerSite()) : Exception(std::move(message), site) {}
  std::string_view ClassName() const override { return "EUnreadableContainer"; }
};

// What a failure says in dft's messages: an unreadable container's own words;
// for any other failure its message as the tools' failure reports give it,
// ending in a full stop.
std::string FailureWords(const Exception& failure);
