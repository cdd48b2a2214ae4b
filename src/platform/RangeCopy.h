#pragma once

#include <cstdint>

#include "platform/Files.h"

namespace platform {

// The copy of BinaryFile::CopyRangeFrom done by reading the bytes into a
// buffer and writing them: where the system cannot copy them itself, or
// failed to and the failing side must be told.
std::uint64_t CopyRangeByReading(BinaryFile& source, BinaryFile& target, std::uint64_t offset, std::uint64_t count);

} // namespace platform
