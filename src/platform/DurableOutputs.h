#pragma once

// Output files that survive a crash, for a tool that deletes each container
// once it is extracted: the files that replace a container must be on stable
// storage before the container goes. Without KeepOutputsDurable(), nothing is
// ever synced, and writing costs nothing more.
namespace platform {

// From now on, every file that BinaryFile::Create makes is one that
// MakeOutputsDurable() puts on stable storage. On Windows, each such file is
// flushed to stable storage as it is closed.
void KeepOutputsDurable();

// Puts every file created since KeepOutputsDurable() or the last call, and
// the folders that hold them, on stable storage: on POSIX systems with one
// syncfs of each file system they lie on. Does nothing when no file was
// created. Raises EInOutError when the system cannot do it.
void MakeOutputsDurable();

} // namespace platform
