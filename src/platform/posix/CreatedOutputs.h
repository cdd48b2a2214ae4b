#pragma once

namespace platform::posix {

// Called with the handle of each file that BinaryFile::Create made: while
// outputs are kept durable, notes the file system the file lies on, for
// MakeOutputsDurable. Raises EInOutError when the system refuses.
void NoteCreatedOutput(int handle);

} // namespace platform::posix
