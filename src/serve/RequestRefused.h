#pragma once

#include <string>

#include "dft/Error.h"

namespace dft {

// A request the server answers with an error status: a malformed parameter
// (400), a request from elsewhere (403), an unknown container or entry
// (404), a method it does not take (405), a preview that does not fit the
// entry (415), a range past the entry's end (416). what() is the answer's
// text.
class RequestRefused : public Error {
public:
  RequestRefused(int status, const std::string& message) : Error("http-" + std::to_string(status), message), status_(status) {}

  int Status() const noexcept { return status_; }

private:
  int status_;
};

} // namespace dft
