#pragma once

#include <span>

// Whether libdeflate and zlib are sure to judge the zlib stream at the start
// of input alike: for such a stream, when libdeflate's one call inflates it
// whole, with its proper end and a matching check value, zlib's inflate gives
// the same bytes and the same end. Where they part, libdeflate takes what
// zlib refuses: literal/length symbols 286 and 287 (read as 285) and distance
// symbols 30 and 31 (read as 29), dynamic headers that declare more codes than
// the format has, codes that do not fill their code space (a code of one
// symbol sent as its other bit, a match in a block without distance codes),
// and code lengths that zlib reads otherwise. So the answer is true only when
// - the header asks for deflate with a window of at most 32 KiB and no
//   preset dictionary, and its check bits hold;
// - no block has the reserved type, every stored block's two lengths agree,
//   and every block but the last ends inside input;
// - every dynamic block declares at most 286 literal/length and 30 distance
//   codes, repeats a code length only after one and not beyond the last,
//   codes the end of the block, and its three prefix codes are complete (no
//   code of one symbol, none empty);
// - no fixed block holds literal/length symbol 286 or 287 or distance symbol
//   30 or 31, and no match reaches back before the stream's first byte.
//
// Why that is enough: a complete code over symbols that all exist decodes
// every run of bits to one of them, the same in both inflaters. Once a
// dynamic block's header holds, its body can go wrong in two ways only: a
// match that reaches back too far, impossible once the stream has yielded 32
// KiB (no distance exceeds 32768), and bits that run out, which both judge a
// fault. The fixed codes give codes to the symbols that no stream may use,
// so every symbol of a fixed block is looked at.
//
// The answer takes a walk over every block: each block's symbols are decoded,
// without producing bytes, to find where the next block begins, and to count
// the bytes yielded while a match could still reach back too far. The last
// block, if dynamic, is walked only that far.
bool InflatersAgreeOn(std::span<const char> input);
