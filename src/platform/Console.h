#pragma once

#include <cstddef>
#include <string_view>

// Standard output and standard error.
namespace platform {

// What ends a console line on this platform.
extern const std::string_view LineEnd;

// Appends bytes to standard output. Every line they complete is written at
// once, to a terminal, a pipe or a file alike; bytes after the last line end
// wait for the line's end or the flush. A failed write raises EInOutError.
void WriteStandardOutput(std::string_view bytes);

// Sends the bytes still waiting; a failed write raises EInOutError. What
// could not be sent is dropped.
void FlushStandardOutput();

// True once a write to standard output failed because it is a pipe whose
// reading end was closed: its reader is gone, and nothing more can reach it.
bool StandardOutputReaderGone();

// Appends a block of binary bytes to standard output, after everything
// gathered before: a large block goes straight to the system without being
// copied into the gathered bytes. A failed write raises EInOutError.
void WriteStandardOutputBlock(std::string_view bytes);

// True when standard error goes to a terminal (on Windows, a console), where
// a line may be drawn over and over.
bool StandardErrorIsTerminal();

// The width in columns of the terminal standard error goes to; 0 when it is
// no terminal or does not tell.
std::size_t StandardErrorWidth();

// Writes bytes to standard error at once, in the console's code page where
// the system keeps one apart from its ANSI code page; the outcome is not
// examined.
void WriteStandardError(std::string_view bytes);

} // namespace platform
