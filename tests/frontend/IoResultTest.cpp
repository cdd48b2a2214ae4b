/*
 * Runs one table of errno value, file operation and expected code through IoResultFromErrno. The
 * operation is part of the input because one errno can give two codes: ENOENT is 2 when opening
 * for reading but 3 when creating.
 */
#include <cerrno>
#include <gtest/gtest.h>

#include "platform/posix/IoResultCodes.h"

namespace {

using platform::posix::FileOperation;
using platform::posix::IoResultFromErrno;

TEST(IoResult, ErrnoMapsToWindowsNumbering) {
  struct Case {
    int Error;
    FileOperation Operation;
    std::int32_t Code;
  };
  // EINVAL becomes 131 only for SetPosition; with Other it comes back unchanged, as EAGAIN does,
  // so these rows pin the fallback to the raw errno.
  const Case cases[] = {
      {ENOENT, FileOperation::OpenForReading, 2}, {ENOENT, FileOperation::Create, 3},
      {ENOTDIR, FileOperation::Create, 3},        {ENAMETOOLONG, FileOperation::Create, 3},
      {ELOOP, FileOperation::OpenForReading, 3},  {EMFILE, FileOperation::OpenForReading, 4},
      {ENFILE, FileOperation::Create, 4},         {EACCES, FileOperation::Create, 5},
      {EPERM, FileOperation::Other, 5},           {EROFS, FileOperation::Create, 5},
      {EISDIR, FileOperation::Create, 5},         {ETXTBSY, FileOperation::Create, 5},
      {EBADF, FileOperation::Other, 6},           {EINVAL, FileOperation::SetPosition, 131},
      {EINVAL, FileOperation::Other, EINVAL},     {ENOSPC, FileOperation::Other, 101},
      {EDQUOT, FileOperation::Other, 101},        {EFBIG, FileOperation::Other, 101},
      {EPIPE, FileOperation::Other, 232},         {EIO, FileOperation::Other, 1117},
      {EAGAIN, FileOperation::Other, EAGAIN},
  };
  for (const auto& c : cases) {
    // The message names the errno but not the operation; where rows share an errno, the expected
    // code tells them apart.
    EXPECT_EQ(IoResultFromErrno(c.Error, c.Operation), c.Code) << "errno " << c.Error;
  }
}

} // namespace
