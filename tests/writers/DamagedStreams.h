#pragma once

#include <string>
#include <vector>

namespace testing_support {

// A zlib stream with a fault, and what inflating it yields before the fault.
struct DamagedStream {
  std::string What;
  std::string Stream;
  std::string Yield;
};

// Streams of first and then second, each with a fault of its own: a block of
// the reserved type right after first's bytes, the stream cut there, cut
// inside its check value, a wrong check value. Then streams that yield
// nothing: bytes that are no zlib stream, a stream of second that needs first
// as its preset dictionary, and no bytes at all.
std::vector<DamagedStream> DamagedStreams(const std::string& first, const std::string& second);

} // namespace testing_support
