#pragma once

#include <span>

// Whether libdeflate and zlib are sure to judge the zlib stream at the start
// of input alike: for such a stream, when libdeflate's one call inflates it
// whole into a room, with its proper end and a matching check value, zlib's
// inflate given the same room in its first call gives the same bytes and the
// same end. Where they part, libdeflate takes what zlib refuses:
// literal/length symbols 286 and 287 (read as 285) and distance symbols 30
// and 31 (read as 29), dynamic headers that declare more codes than the
// format has, codes that do not fill their code space (a code of one symbol
// sent as its other bit, a match in a block without distance codes), and
// code lengths that zlib reads otherwise. So the answer is true only when
// - the header asks for deflate with a window of at most 32 KiB and no
//   preset dictionary, and its check bits hold;
// - no block has the reserved type, every stored block's two lengths agree,
//   and every block but the last ends inside input;
// - every dynamic block declares at most 286 literal/length and 30 distance
//   codes, repeats a code length only after one and not beyond the last,
//   codes the end of the block, and its three prefix codes are complete (no
//   code of one symbol, none empty);
// - no fixed block holds literal/length symbol 286 or 287 or distance symbol
//   30 or 31.
//
// Why that is enough: a complete code over symbols that all exist decodes
// every run of bits to one of them, the same in both inflaters. Once a
// dynamic block's header holds, its body can go wrong in two ways only, and
// both inflaters refuse either: bits that run out, and a match that reaches
// back before the stream's first byte. libdeflate checks every distance
// against the bytes it has produced; zlib checks it against the bytes of
// the call, and when libdeflate's inflation fits the room, zlib's first
// call, offered the same room, is the whole inflation (its window, which the
// header may make smaller, counts only across calls). The fixed codes give
// codes to the symbols that no stream may use, so every symbol of a fixed
// block is looked at.
//
// The answer takes a walk over every block but the last dynamic one: each
// block's symbols are decoded, without producing bytes, to find where the
// next block begins. The last block, if dynamic, is judged by its header.
bool InflatersAgreeOn(std::span<const char> input);
