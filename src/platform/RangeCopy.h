#pragma once

#include <cstdint>
#include <functional>

#include "platform/Files.h"

namespace platform {

// The copy of BinaryFile::CopyRangeFrom, done by reading the bytes into
// buffers and writing them, a large one read ahead on a thread of its own;
// written, where given, is told the bytes of each write once it is done.
std::uint64_t CopyRangeByReading(BinaryFile& source, BinaryFile& target, std::uint64_t offset, std::uint64_t count,
                                 const std::function<void(std::uint64_t)>& written = {});

} // namespace platform
