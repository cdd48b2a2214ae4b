#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace testing_support {

// Appends little-endian fields and raw bytes to a byte string.
class ByteWriter {
public:
  ByteWriter& U16(std::uint16_t value) {
    for (int i = 0; i < 2; ++i)
      bytes_ += static_cast<char>((value >> (8 * i)) & 0xFF);
    return *this;
  }
  ByteWriter& U32(std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
      bytes_ += static_cast<char>((value >> (8 * i)) & 0xFF);
    return *this;
  }
  ByteWriter& I32(std::int32_t value) { return U32(static_cast<std::uint32_t>(value)); }
  ByteWriter& Bytes(std::string_view bytes) {
    bytes_.append(bytes);
    return *this;
  }
  ByteWriter& Fill(std::size_t count, char value = '\0') {
    bytes_.append(count, value);
    return *this;
  }
  std::size_t Size() const { return bytes_.size(); }
  const std::string& Result() const { return bytes_; }

private:
  std::string bytes_;
};

} // namespace testing_support

namespace testing_support {

// Overwrites the little-endian 32-bit field at offset of finished bytes.
inline std::string WithU32At(std::string bytes, std::size_t offset, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i)
    bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

} // namespace testing_support
