#pragma once

#include <cstdint>
#include <functional>

#include "arch01/ArchReader.h"
#include "arch01/InflateChunk.h"
#include "platform/ByteBuffer.h"

// The content of a chunked entry, chunk by chunk, exactly as extraction
// writes it: for every caller that needs the bytes (to write, print or
// check them).

// What one chunk of a chunked entry gave.
struct ChunkYield {
  std::uint32_t Index = 0; // in the run, from 0
  std::int64_t Offset = 0; // of the chunk's header in the archive
  ChunkHeader Header{};
  std::uint64_t Produced = 0; // content bytes, every piece counted
  // A compressed chunk whose stream did not end at its proper end: Produced
  // counts the bytes inflated before the fault, possibly none.
  bool Damaged = false;
};

// How the run ended.
enum class ChunkRunEnd {
  Complete,
  NegativeSize, // a chunk's header holds a negative size; its data was not read
  CutShort,     // the archive ends inside a chunk's header or data
};

// Takes the content of the chunks in order, with one call per raw chunk, per
// compressed chunk's yield, and per piece of a compressed chunk that yields
// far more than declared.
using ContentSink = InflatedPieceSink;

// Reads the chunks of file from the position the archive's reader stands at
// (see ArchReader::GoToData), and hands their content to take: a raw chunk's
// bytes without its padding, a compressed chunk's inflated bytes (see
// InflateChunk). noteChunk hears of each chunk once its content was taken.
// input holds each chunk's data as read; output each yield. Raises what
// reading and InflateChunk raise, and whatever take raises.
ChunkRunEnd ReadChunkedContent(ArchReader& archive, const ArchEntry& file, platform::ByteBuffer& input,
                               platform::ByteBuffer& output, const ContentSink& take,
                               const std::function<void(const ChunkYield&)>& noteChunk = {});
