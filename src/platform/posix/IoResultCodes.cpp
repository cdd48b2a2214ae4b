#include "platform/posix/IoResultCodes.h"

#include <cerrno>

#include "failures/Failures.h"

namespace platform::posix {

namespace {

// The Windows error codes that stand for errno values with no message of
// their own: they are reported as "I/O error N", as on Windows.
constexpr std::int32_t InvalidHandle = 6;    // a closed standard output
constexpr std::int32_t NegativeSeek = 131;   // a position at or beyond 2 GiB, negative as 32 bits
constexpr std::int32_t PipeClosing = 232;    // a pipe whose reader has gone
constexpr std::int32_t DeviceIoError = 1117; // the device failed the transfer

} // namespace

std::int32_t IoResultFromErrno(int error, FileOperation operation) {
  switch (error) {
  case ENOENT: return operation == FileOperation::OpenForReading ? IoResult::FileNotFound : IoResult::InvalidFilename;
  case ENOTDIR: return operation == FileOperation::Create ? IoResult::InvalidFilename : error;
  case ENAMETOOLONG:
  case ELOOP: return IoResult::InvalidFilename;
  case EMFILE:
  case ENFILE: return IoResult::TooManyOpenFiles;
  case EACCES:
  case EPERM:
  case EROFS:
  case EISDIR:
  case ETXTBSY: return IoResult::AccessDenied;
  case EBADF: return InvalidHandle;
  case EINVAL: return operation == FileOperation::SetPosition ? NegativeSeek : error;
  case ENOSPC:
  case EDQUOT:
  case EFBIG: return IoResult::DiskFull;
  case EPIPE: return PipeClosing;
  case EIO: return DeviceIoError;
  default: return error;
  }
}

} // namespace platform::posix
