#pragma once

#include <span>

// Whether libdeflate and zlib are sure to judge the zlib stream at the start
// of input alike: for such a stream, when libdeflate's one call inflates it
// whole, with its proper end and a matching check value, zlib's inflate gives
// the same bytes and the same end. Where they part, libdeflate takes what
// zlib refuses: literal/length symbols 286 and 287 (read as 285) and distance
// symbols 30 and 31 (read as 29), dynamic headers that declare more codes than
// the format has, a code of one symbol sent as its other bit, and a match in
// a block without distance codes. So the answer is true only when
// - the header asks for deflate with a window of at most 32 KiB and no
//   preset dictionary, and its check bits hold;
// - stored blocks, their two lengths in agreement, come first, if any, and
//   one compressed block, the last, ends the stream;
// - that block is dynamic and declares at most 286 literal/length and 30
//   distance codes, its three prefix codes complete (no code of one symbol,
//   none empty), or it is fixed and none of its symbols is one that zlib
//   refuses.
// With complete codes that hold only valid symbols both inflaters read a
// dynamic block's body alike, so its header decides; a fixed block is decoded
// up to its end.
//
// The answer costs the reading of a few headers, and of the symbols of a
// fixed block. A stream of several compressed blocks is refused: finding
// where the last begins takes decoding the ones before, and that costs about
// what libdeflate's whole inflation saves on them.
bool InflatersAgreeOn(std::span<const char> input);
