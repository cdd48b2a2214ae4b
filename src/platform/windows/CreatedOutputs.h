#pragma once

namespace platform::windows {

// Whether outputs are kept durable: each file that BinaryFile::Create makes
// is then flushed to stable storage before it is closed.
bool OutputsKeptDurable();

} // namespace platform::windows
