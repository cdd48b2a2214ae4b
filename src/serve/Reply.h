#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dft/EntryReader.h"

namespace dft {

// The Content-Security-Policy of the page: its scripts, styles, images and
// sounds only from the server itself, nothing inline, no frames.
inline constexpr const char* PagePolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; media-src 'self'; connect-src 'self'; "
    "base-uri 'none'; form-action 'none'; frame-ancestors 'none'";
// That of everything else, entries' bytes above all: nothing runs, even
// where a browser is led to open it as a page.
inline constexpr const char* EntryPolicy = "default-src 'none'; sandbox";

// A request as the server's routes see it.
struct Incoming {
  std::string Method;
  std::string Target; // as on the request line, not yet decoded
  std::string Host, Origin, FetchSite;
  std::string FetchDest; // Sec-Fetch-Dest: what the browser will do with the answer, when it says
  std::string Range;     // the Range header; empty when none
};

// The answer to a request. Its body is Body, or, when Produce is set, the
// bytes Produce hands its sink, Length of them when known beforehand.
struct Reply {
  int Status = 200;
  std::string ContentType = "text/plain; charset=utf-8";
  std::vector<std::pair<std::string, std::string>> Headers;
  std::string Body;
  std::function<void(const PieceSink& take)> Produce;
  std::optional<std::uint64_t> Length;
  const char* Policy = EntryPolicy;
};

} // namespace dft
