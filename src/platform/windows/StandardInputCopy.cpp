#include "platform/StandardInputCopy.h"

#include <vector>
#include <windows.h>

#include "platform/windows/LastError.h"

namespace platform {

namespace {

constexpr DWORD PieceSize = 1 << 20;

void WriteAll(HANDLE file, const char* bytes, DWORD count) {
  while (count > 0) {
    DWORD written = 0;
    if (::WriteFile(file, bytes, count, &written, nullptr) == 0 || written == 0) windows::RaiseLastError();
    bytes += written;
    count -= written;
  }
}

} // namespace

StandardInputCopy::StandardInputCopy() {
  char folder[MAX_PATH + 1];
  const DWORD length = ::GetTempPathA(sizeof folder, folder);
  if (length == 0 || length > MAX_PATH) windows::RaiseLastError();
  char name[MAX_PATH + 1];
  if (::GetTempFileNameA(folder, "dft", 0, name) == 0) windows::RaiseLastError();
  path_ = name;
  // Deleted when the last handle closes, also when the process is ended:
  // the readers open it again, sharing its deletion.
  const HANDLE file = ::CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    ::DeleteFileA(name);
    windows::RaiseLastError();
  }
  handle_ = file;
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  std::vector<char> piece(PieceSize);
  while (true) {
    DWORD got = 0;
    if (::ReadFile(input, piece.data(), PieceSize, &got, nullptr) == 0) {
      // The writing end of a pipe closed: the end of the input.
      if (::GetLastError() == ERROR_BROKEN_PIPE) break;
      windows::RaiseLastError();
    }
    if (got == 0) break;
    WriteAll(file, piece.data(), got);
  }
}

StandardInputCopy::~StandardInputCopy() {
  if (handle_ != nullptr) ::CloseHandle(static_cast<HANDLE>(handle_));
}

} // namespace platform
