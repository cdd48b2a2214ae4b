#pragma once

#include <span>

// Whether libdeflate and zlib are sure to judge the zlib stream at the start
// of input alike: for such a stream, when libdeflate's one call inflates it
// whole, with its proper end and a matching check value, zlib's inflate gives
// the same bytes and the same end. True only when
// - the header asks for deflate with a window of at most 32 KiB and no
//   preset dictionary, and its check bits hold (libdeflate refuses the rest);
// - no block has a type of 3, and every stored block's two lengths agree;
// - every dynamic block declares at most 286 literal/length and 30 distance
//   codes, and its three prefix codes are complete (zlib refuses more codes,
//   while libdeflate takes them; zlib takes a code of one symbol or none only
//   where its other bit or any use is an error, which libdeflate decodes);
// - no block before the last dynamic one, nor a fixed last block, uses a
//   literal/length symbol of 286 or 287 or a distance symbol of 30 or 31
//   (zlib refuses them; libdeflate reads them as the symbols before them).
// A dynamic last block is judged by its header alone: with complete codes
// and no symbols beyond the valid ones, both inflaters read its body alike.
// The blocks before it are decoded only as far as needed to find it.
//
// False also for anything cut short before the last block's header ends, so
// the answer costs the reading of a few headers when the stream is one block.
bool InflatersAgreeOn(std::span<const char> input);
