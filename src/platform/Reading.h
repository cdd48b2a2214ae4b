#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "platform/ByteBuffer.h"
#include "platform/Files.h"

// Reads that every extractor makes the same way.
namespace platform {

// Reads one fixed-size record, Record::Size bytes, and decodes it with
// Record::Decode.
template <typename Record> Record ReadRecord(BinaryFile& file) {
  std::array<char, Record::Size> bytes;
  file.Read(bytes);
  return Record::Decode(bytes);
}

// Makes buffer hold size bytes and fills them with one read. When fewer bytes
// remain in the file, fails as the read would, before the buffer grows.
inline std::span<char> ReadInto(BinaryFile& file, ByteBuffer& buffer, std::size_t size) {
  file.RequireRemaining(size);
  buffer.Reserve(size);
  const auto bytes = buffer.First(size);
  file.Read(bytes);
  return bytes;
}

// The same read for a caller that goes on past a file that ends early: none,
// and nothing read or set aside, when fewer than size bytes remain.
inline std::optional<std::span<char>> ReadIntoIfPresent(BinaryFile& file, ByteBuffer& buffer, std::size_t size) {
  if (file.Remaining() < size) return std::nullopt;
  return ReadInto(file, buffer, size);
}

// Moves the read position count bytes on, as count bytes read and dropped
// would, through buffer where the position cannot be set directly. False,
// with nothing moved, when fewer than count bytes remain.
bool SkipIfPresent(BinaryFile& file, ByteBuffer& buffer, std::uint64_t count);

// Takes bytes read in pieces; a piece lies in the buffer it was read into and
// is overwritten once this returns.
using PieceSink = std::function<void(std::span<const char>)>;

// The most that ReadInPieces makes its buffer hold.
inline constexpr std::size_t ReadPieceSize = std::size_t{1} << 20;

// Reads count bytes and hands them to take in pieces of at most
// ReadPieceSize bytes, so that an entry of any size passes through a small
// buffer. When fewer bytes remain in the file, fails as the read would,
// before anything is read or set aside.
void ReadInPieces(BinaryFile& file, ByteBuffer& buffer, std::uint64_t count, const PieceSink& take);

} // namespace platform
