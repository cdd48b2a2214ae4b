#pragma once

#include <functional>
#include <span>

#include "formats/arch01/ChunkedContent.h"
#include "inflation/InflateChunk.h"
#include "platform/ByteBuffer.h"

// How a compressed chunk's inflation is had, wherever it runs: given the sink
// for its pieces, it gives what InflateChunk gives, into output.
using ChunkInflation = std::function<InflatedChunk(const platform::PieceSink& handOver)>;

// Hands one chunk's content to take, as the content of a chunked entry is
// handed over: a raw chunk's data without its padding in one call; a
// compressed chunk's pieces as inflate hands them over, then the rest of its
// yield from the start of output. Returns chunk with Produced and Damaged
// filled in.
ChunkYield HandOverChunk(ChunkYield chunk, std::span<const char> data, platform::ByteBuffer& output,
                         const platform::PieceSink& take, const ChunkInflation& inflate);
