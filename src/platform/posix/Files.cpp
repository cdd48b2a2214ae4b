#include "platform/Files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "failures/Failures.h"
#include "platform/posix/IoResultCodes.h"

namespace platform {

using posix::FileOperation;
using posix::IoResultFromErrno;

namespace {

[[noreturn]] void RaiseFromErrno(FileOperation operation = FileOperation::Other, RaiseSite site = CallerSite()) {
  throw EInOutError(IoResultFromErrno(errno, operation), site);
}

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
  int handle;
  do {
    handle = ::open(path, flags | O_CLOEXEC, mode);
  } while (handle < 0 && errno == EINTR);
  return handle;
}

} // namespace

bool FileExists(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

void CreateFolderChain(const std::string& folder) {
  if (folder.empty() || ::mkdir(folder.c_str(), 0777) == 0 || errno == EEXIST) return;
  // Some folder above is missing too: make the chain, outermost first.
  for (std::size_t end = folder.find('/', 1); end != std::string::npos; end = folder.find('/', end + 1)) {
    ::mkdir(folder.substr(0, end).c_str(), 0777);
  }
  ::mkdir(folder.c_str(), 0777);
}

void DeleteFile(const std::string& path) { ::unlink(path.c_str()); }

BinaryFile BinaryFile::OpenForReading(const std::string& path) {
  const int handle = OpenRetrying(path.c_str(), O_RDONLY);
  if (handle < 0) RaiseFromErrno(FileOperation::OpenForReading);
  return BinaryFile(handle);
}

BinaryFile BinaryFile::Create(const std::string& path) {
  const int handle = OpenRetrying(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (handle < 0) RaiseFromErrno(FileOperation::Create);
  return BinaryFile(handle);
}

BinaryFile::BinaryFile(BinaryFile&& other) noexcept : handle_(other.handle_) { other.handle_ = -1; }

BinaryFile& BinaryFile::operator=(BinaryFile&& other) noexcept {
  if (this != &other) {
    if (handle_ >= 0) ::close(handle_);
    handle_ = other.handle_;
    other.handle_ = -1;
  }
  return *this;
}

BinaryFile::~BinaryFile() {
  if (handle_ >= 0) ::close(handle_);
}

void BinaryFile::Read(std::span<char> bytes) {
  while (!bytes.empty()) {
    const ssize_t got = ::read(handle_, bytes.data(), bytes.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) RaiseFromErrno();
    if (got == 0) throw EInOutError(IoResult::ReadBeyondEnd);
    bytes = bytes.subspan(static_cast<std::size_t>(got));
  }
}

void BinaryFile::Write(std::span<const char> bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(handle_, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) RaiseFromErrno();
    if (put == 0) throw EInOutError(IoResult::DiskFull);
    bytes = bytes.subspan(static_cast<std::size_t>(put));
  }
}

void BinaryFile::SetPosition(std::int32_t position) {
  if (::lseek(handle_, position, SEEK_SET) < 0) RaiseFromErrno(FileOperation::SetPosition);
}

std::int64_t BinaryFile::Position() const {
  const off_t position = ::lseek(handle_, 0, SEEK_CUR);
  if (position < 0) RaiseFromErrno();
  return position;
}

std::uint64_t BinaryFile::Remaining() const {
  struct stat status {};
  if (::fstat(handle_, &status) != 0) RaiseFromErrno();
  const std::int64_t position = Position();
  return status.st_size > position ? static_cast<std::uint64_t>(status.st_size - position) : 0;
}

void BinaryFile::RequireRemaining(std::uint64_t count) const {
  if (count > Remaining()) throw EInOutError(IoResult::ReadBeyondEnd);
}

void BinaryFile::Close() {
  const int handle = handle_;
  handle_ = -1;
  if (::close(handle) != 0 && errno != EINTR) RaiseFromErrno();
}

} // namespace platform
