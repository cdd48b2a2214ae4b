#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "platform/Files.h"

namespace platform {

// What a file open for reading keeps on Windows: its identity (the volume's
// serial number and the file's index on it), so that a file this process
// creates over it, under any name, is noticed. Reads always go to the system
// here, so nothing else needs to change then.
struct BinaryFile::Watch {
  explicit Watch(const BY_HANDLE_FILE_INFORMATION& identity);
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;
  ~Watch();

  // Makes one for the open handle; none when the system does not tell the
  // file's identity.
  static std::unique_ptr<Watch> For(HANDLE handle);
  // Called once a file that existed was created anew: every watch of the
  // same file is marked, every watch at all when its identity is not told.
  static void NoteCreatedOver(HANDLE createdHandle);

  const DWORD Volume;
  const DWORD IndexHigh;
  const DWORD IndexLow;
  bool Rewritten = false;

private:
  // Every watch of the process; a tool has one container open.
  static std::vector<Watch*>& Watches();
};

} // namespace platform
