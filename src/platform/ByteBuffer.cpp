/*
 * Owns one malloc block; a zero capacity still allocates a byte, since malloc(0) may return null
 * without having failed.
 */
#include "platform/ByteBuffer.h"

#include <cstdlib>

#include "failures/Failures.h"

namespace platform {

ByteBuffer::ByteBuffer(std::size_t capacity)
    : data_(static_cast<char*>(std::malloc(capacity ? capacity : 1))), capacity_(capacity) {
  if (data_ == nullptr) throw EOutOfMemory();
}

ByteBuffer::~ByteBuffer() { std::free(data_); }

void ByteBuffer::Reserve(std::size_t size) {
  if (size <= capacity_) return;
  auto* grown = static_cast<char*>(std::realloc(data_, size));
  if (grown == nullptr) throw EOutOfMemory();
  // Assigned only after success, because a failed realloc leaves the old block allocated.
  data_ = grown;
  capacity_ = size;
}

} // namespace platform
