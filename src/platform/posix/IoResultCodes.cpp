#include "platform/posix/IoResultCodes.h"

#include <cerrno>

#include "failures/Failures.h"

namespace platform::posix {

std::int32_t IoResultFromErrno(int error, FileOperation operation) {
  switch (error) {
  case ENOENT:
    return operation == FileOperation::OpenForReading ? IoResult::FileNotFound : IoResult::InvalidFilename;
  case ENOTDIR:
    return operation == FileOperation::Create ? IoResult::InvalidFilename : error;
  case ENAMETOOLONG:
  case ELOOP: return IoResult::InvalidFilename;
  case EMFILE:
  case ENFILE: return IoResult::TooManyOpenFiles;
  case EACCES:
  case EPERM:
  case EROFS:
  case EISDIR:
  case ETXTBSY: return IoResult::AccessDenied;
  case EBADF: return 6;
  case EINVAL:
    return operation == FileOperation::SetPosition ? 131 : error;
  case ENOSPC:
  case EDQUOT:
  case EFBIG: return IoResult::DiskFull;
  case EPIPE: return 232;
  case EIO: return 1117;
  default: return error;
  }
}

} // namespace platform::posix
