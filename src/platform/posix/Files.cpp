#include "platform/Files.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "failures/Failures.h"
#include "platform/OperatingSystem.h"
#include "platform/Paths.h"
#include "platform/RangeCopy.h"
#include "platform/Reading.h"
#include "platform/posix/CreatedOutputs.h"
#include "platform/posix/FileReading.h"
#include "platform/posix/FileRun.h"
#include "platform/posix/IoResultCodes.h"
#include "platform/posix/ReadingAt.h"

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

bool os::MakeFolder(const std::string& folder) { return ::mkdir(folder.c_str(), 0777) == 0 || errno == EEXIST; }

std::string_view os::EnclosingFolder(std::string_view folder) {
  while (!folder.empty() && folder.back() == '/')
    folder.remove_suffix(1);
  return FolderPart(folder);
}

bool FileExists(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool FolderExists(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

void DeleteFile(const std::string& path) { ::unlink(path.c_str()); }

void RenameOver(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) RaiseFromErrno(FileOperation::Create);
}

WholeFile ReadWholeFile(const std::string& path, std::uint64_t largest) {
  const int handle = OpenRetrying(path.c_str(), O_RDONLY);
  if (handle < 0) RaiseFromErrno(FileOperation::OpenForReading);
  const struct Closing {
    int Handle;
    ~Closing() { ::close(Handle); }
  } closing{handle};
  struct stat status {};
  if (::fstat(handle, &status) != 0) RaiseFromErrno();
  WholeFile whole{.SizeAtOpen = static_cast<std::uint64_t>(status.st_size)};
  if (whole.SizeAtOpen > largest) return whole;
  // One byte more than the open's size: a read that gets it, or gets fewer,
  // met a file that changed. A read of a regular file that gets fewer bytes
  // than it asked for met the end: the read that would get none is spared,
  // one system call less for each of a tree's many small files.
  std::string bytes(static_cast<std::size_t>(whole.SizeAtOpen) + 1, '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t read = posix::ReadAtRetrying(handle, bytes.data() + got, bytes.size() - got, static_cast<std::int64_t>(got));
    if (read < 0) RaiseFromErrno();
    const bool endMet = static_cast<std::size_t>(read) < bytes.size() - got;
    got += static_cast<std::size_t>(read);
    if (endMet && S_ISREG(status.st_mode)) break;
    if (read == 0) break;
  }
  bytes.resize(got);
  whole.Bytes = std::move(bytes);
  return whole;
}

void BinaryFile::Flush() {
  if (::fsync(handle_) != 0) RaiseFromErrno();
}

void BinaryFile::StartFlush() {
#ifdef __linux__
  // The whole file: pages already on their way are left as they are.
  ::sync_file_range(handle_, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}

BinaryFile BinaryFile::OpenForReading(const std::string& path) {
  const int handle = OpenRetrying(path.c_str(), O_RDONLY);
  if (handle < 0) RaiseFromErrno(FileOperation::OpenForReading);
  BinaryFile file(handle);
  file.reading_ = Reading::For(handle);
  return file;
}

BinaryFile BinaryFile::Create(const std::string& path) { return *CreateUnlessItIs(path, nullptr); }

std::optional<BinaryFile> BinaryFile::CreateApartFrom(const std::string& path, const BinaryFile& reading) {
  return CreateUnlessItIs(path, &reading);
}

std::optional<BinaryFile> BinaryFile::CreateUnlessItIs(const std::string& path, const BinaryFile* reading) {
  // Most outputs are new files, which cannot be a file open for reading: one
  // call makes them.
  const int newFile = OpenRetrying(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (newFile >= 0) {
    BinaryFile file(newFile);
    posix::NoteCreatedOutput(newFile);
    return file;
  }
  // Something is there already, or the name is refused: this open decides,
  // and the file is cut only once it is known not to be the one read.
  const int handle = OpenRetrying(path.c_str(), O_WRONLY | O_CREAT, 0666);
  if (handle < 0) RaiseFromErrno(FileOperation::Create);
  BinaryFile file(handle);
  struct stat opened {};
  if (::fstat(handle, &opened) != 0) RaiseFromErrno();
  if (reading != nullptr && reading->IsFile(opened.st_dev, opened.st_ino)) return std::nullopt;
  if (S_ISREG(opened.st_mode)) {
    // Bytes left in the file are read away from it before it is cut.
    posix::CopyAwayRunsOf(path);
    if (::ftruncate(handle, 0) != 0) RaiseFromErrno(FileOperation::Create);
  }
  // Writes here may change a file that is open for reading.
  Reading::InvalidateReadingsOf(handle);
  posix::NoteCreatedOutput(handle);
  return file;
}

bool BinaryFile::IsFile(dev_t device, ino_t inode) const {
  struct stat open {};
  if (::fstat(handle_, &open) != 0) RaiseFromErrno();
  return open.st_dev == device && open.st_ino == inode;
}

BinaryFile::BinaryFile(int handle) : handle_(handle) {}

BinaryFile::BinaryFile(BinaryFile&& other) noexcept : handle_(other.handle_), reading_(std::move(other.reading_)) {
  other.handle_ = -1;
}

BinaryFile& BinaryFile::operator=(BinaryFile&& other) noexcept {
  if (this != &other) {
    if (handle_ >= 0) ::close(handle_);
    handle_ = other.handle_;
    reading_ = std::move(other.reading_);
    other.handle_ = -1;
  }
  return *this;
}

bool BinaryFile::ReadsAhead() const { return reading_ && reading_->Valid; }

BinaryFile::~BinaryFile() {
  if (handle_ >= 0) ::close(handle_);
}

void BinaryFile::Read(std::span<char> bytes) {
  if (ReadsAhead()) {
    reading_->Read(bytes);
    return;
  }
  while (!bytes.empty()) {
    const ssize_t got = ::read(handle_, bytes.data(), bytes.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) RaiseFromErrno();
    if (got == 0) throw EInOutError(IoResult::ReadBeyondEnd);
    bytes = bytes.subspan(static_cast<std::size_t>(got));
  }
}

// Runs larger than this stay in the file and are written a window at a time
// from its mapped pages (see FileBytes), so that memory does not follow their
// size; smaller ones are read into the buffer. Mapping smaller runs whole
// saved a copy on some machines, but on others the calls that map them and
// bring their pages in cost more than the copy: 1 GiB of sounds of about
// 0.5 MiB took 0.35 s read and 0.93 s mapped, against 0.40 s for cp -r, and
// 1 GiB of entries of 1 KiB to 8 MiB 0.31 s read and 0.59 s mapped.
constexpr std::size_t ReadUpTo = std::size_t{8} << 20;

FileBytes BinaryFile::ReadBytes(ByteBuffer& buffer, std::size_t count) {
  if (count > ReadUpTo && ReadsAhead()) {
    RequireRemaining(count);
    auto run = FileBytes::Run::Of(handle_, reading_->Device, reading_->Inode, reading_->Position, count, buffer);
    reading_->Position += static_cast<std::int64_t>(count);
    return FileBytes(std::move(run));
  }
  return FileBytes(ReadInto(*this, buffer, count));
}

void BinaryFile::Write(const FileBytes& bytes) {
  if (!bytes.run_) {
    Write(bytes.read_);
    return;
  }
  if (const auto inMemory = bytes.run_->Bytes()) {
    Write(*inMemory);
    return;
  }
  // A run left in the file is written a window at a time, from its pages.
  ByteBuffer scratch(0);
  bytes.run_->ForEachWindow(scratch, [this](std::span<const char> window) { Write(window); });
}

// At most this much goes into one write call. For a larger call the kernel
// may build the file's page cache from folios of 2 MiB, and a virtual
// machine that hands free memory back to its host then waits for the host
// to back each of their pages: 1 GiB written in pieces of 8 MiB took from
// 0.3 s to 10 s on such a machine, in pieces of 1 MiB 0.2 s every time.
constexpr std::size_t WritePieceCap = std::size_t{1} << 20;

void BinaryFile::Write(std::span<const char> bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(handle_, bytes.data(), std::min(bytes.size(), WritePieceCap));
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) RaiseFromErrno();
    if (put == 0) throw EInOutError(IoResult::DiskFull);
    bytes = bytes.subspan(static_cast<std::size_t>(put));
  }
}

// Read and written a MiB at a time rather than with copy_file_range: on
// ext4 that writes the new file through a pipe, 64 KiB at a time, so that a
// copy to a place not on a multiple of 64 KiB (the data behind an entry
// that changed size) fills the page cache a small folio at a time. 109 MiB
// copied from one such place to another took 0.046 to 0.060 s that way,
// 0.035 to 0.036 s read and written, and 0.031 to 0.040 s either way from
// the start of one file to the start of another.
std::uint64_t BinaryFile::CopyRangeFrom(BinaryFile& source, std::uint64_t offset, std::uint64_t count,
                                        const std::function<void(std::uint64_t)>& written) {
  return CopyRangeByReading(source, *this, offset, count, written);
}

void BinaryFile::ReadSparsely(bool sparse) {
  if (ReadsAhead()) reading_->Sparse = sparse;
}

void BinaryFile::SetPosition(std::int32_t position) {
  if (ReadsAhead() && position >= 0) {
    reading_->Position = position;
    return;
  }
  // A negative position fails here, with the system's own error.
  const off_t set = ::lseek(handle_, position, SEEK_SET);
  if (set < 0) RaiseFromErrno(FileOperation::SetPosition);
  if (ReadsAhead()) reading_->Position = set;
}

std::int64_t BinaryFile::Position() const {
  if (ReadsAhead()) return reading_->Position;
  const off_t position = ::lseek(handle_, 0, SEEK_CUR);
  if (position < 0) RaiseFromErrno();
  return position;
}

std::uint64_t BinaryFile::Remaining() const {
  if (ReadsAhead())
    return reading_->Size > reading_->Position ? static_cast<std::uint64_t>(reading_->Size - reading_->Position) : 0;
  struct stat status {};
  if (::fstat(handle_, &status) != 0) RaiseFromErrno();
  const std::int64_t position = Position();
  return status.st_size > position ? static_cast<std::uint64_t>(status.st_size - position) : 0;
}

std::uint64_t BinaryFile::CurrentSize() const {
  struct stat status {};
  if (::fstat(handle_, &status) != 0) RaiseFromErrno();
  return static_cast<std::uint64_t>(status.st_size);
}

bool BinaryFile::EndsAt(std::uint64_t position) const {
  if (ReadsAhead() && reading_->EndMet) return static_cast<std::uint64_t>(*reading_->EndMet) == position;
  if (CurrentSize() != position) return false;
  char beyond = 0;
  const ssize_t got = posix::ReadAtRetrying(handle_, &beyond, 1, static_cast<std::int64_t>(position));
  if (got < 0) RaiseFromErrno();
  return got == 0;
}

void BinaryFile::RequireRemaining(std::uint64_t count) const {
  if (count > Remaining()) throw EInOutError(IoResult::ReadBeyondEnd);
}

// The read-ahead is given up for good when this process creates the same
// file, and never kept where the file cannot be described.
bool BinaryFile::MayHaveBeenRewritten() const { return !ReadsAhead(); }

bool BinaryFile::IsSameFileAs(const std::string& path) const {
  struct stat named {};
  return ::stat(path.c_str(), &named) == 0 && IsFile(named.st_dev, named.st_ino);
}

void BinaryFile::Close() {
  const int handle = handle_;
  handle_ = -1;
  reading_.reset();
  if (::close(handle) != 0 && errno != EINTR) RaiseFromErrno();
}

} // namespace platform
