#pragma once

#include <cstddef>
#include <span>

namespace platform {

// A memory block that grows to exactly the size asked for, keeps its contents
// when it grows, and never shrinks. Allocation failures raise EOutOfMemory.
class ByteBuffer {
public:
  explicit ByteBuffer(std::size_t capacity);
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;
  ~ByteBuffer();

  // Makes the buffer hold at least size bytes: when it holds fewer, it is
  // reallocated to exactly size bytes.
  void Reserve(std::size_t size);

  std::size_t Capacity() const { return capacity_; }
  char* Data() { return data_; }
  std::span<char> First(std::size_t size) { return {data_, size}; }

private:
  char* data_;
  std::size_t capacity_;
};

} // namespace platform
