#include "platform/Console.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "failures/Failures.h"
#include "platform/OperatingSystem.h"

namespace platform {

const std::string_view LineEnd = "\r\n";

namespace {

// Writes all bytes to a standard stream; on failure returns the system's
// error code, or the I/O result code of a write that stored nothing.
DWORD WriteAll(DWORD stream, std::string_view bytes) {
  const HANDLE handle = ::GetStdHandle(stream);
  while (!bytes.empty()) {
    const auto count = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 64 * 1024));
    DWORD put = 0;
    if (::WriteFile(handle, bytes.data(), count, &put, nullptr) == 0) return ::GetLastError();
    if (put == 0) return IoResult::DiskFull;
    bytes.remove_prefix(put);
  }
  return 0;
}

bool readerGone = false;

} // namespace

std::int32_t os::WriteAllToStandardOutput(std::string_view bytes) {
  const DWORD error = WriteAll(STD_OUTPUT_HANDLE, bytes);
  // A pipe whose reading end was closed: "being closed" while the reader
  // goes, "ended" once it has gone.
  if (error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE) readerGone = true;
  return static_cast<std::int32_t>(error);
}

bool StandardOutputReaderGone() { return readerGone; }

void WriteStandardError(std::string_view bytes) {
  // The report is for the console, in the console's code page.
  std::string oem(bytes);
  if (!oem.empty()) ::CharToOemBuffA(oem.data(), oem.data(), static_cast<DWORD>(oem.size()));
  WriteAll(STD_ERROR_HANDLE, oem);
}

// Only a console has a console mode: a file or a pipe has none.
bool StandardErrorIsTerminal() {
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

std::size_t StandardErrorWidth() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (::GetConsoleScreenBufferInfo(::GetStdHandle(STD_ERROR_HANDLE), &info) == 0) return 0;
  return static_cast<std::size_t>(info.srWindow.Right - info.srWindow.Left + 1);
}

} // namespace platform
