#include "platform/Files.h"

#include <windows.h>
// The system's name for its own call; this layer's DeleteFile is ours.
#undef DeleteFile

#include <algorithm>

#include "failures/Failures.h"
#include "platform/AnsiText.h"
#include "platform/OperatingSystem.h"
#include "platform/RangeCopy.h"
#include "platform/Reading.h"
#include "platform/windows/AnsiCodePage.h"
#include "platform/windows/CreatedOutputs.h"
#include "platform/windows/FileWatch.h"
#include "platform/windows/LastError.h"

namespace platform {

using windows::RaiseLastError;

namespace {

// Handles fit in 32 bits, so that 32-bit and 64-bit processes can share them.
HANDLE AsHandle(int handle) { return LongToHandle(handle); }
int FromHandle(HANDLE handle) { return HandleToLong(handle); }

// Containers and outputs alike let other processes read and write them.
constexpr DWORD Sharing = FILE_SHARE_READ | FILE_SHARE_WRITE;

// The largest count handed to one read or write call.
constexpr std::size_t MaximumTransfer = 1u << 30;

} // namespace

bool os::MakeFolder(const std::string& folder) {
  return ::CreateDirectoryA(folder.c_str(), nullptr) != 0 || ::GetLastError() == ERROR_ALREADY_EXISTS;
}

std::string_view os::EnclosingFolder(std::string_view folder) {
  // Either slash separates the levels of a chain; a trailing one belongs to
  // the folder itself, unless it is the second byte of a character.
  constexpr std::string_view ChainSeparators = "\\/";
  while (!folder.empty() && FolderPartOf(folder, ChainSeparators, windows::IsAnsiLeadByte).size() == folder.size())
    folder.remove_suffix(1);
  return FolderPartOf(folder, ChainSeparators, windows::IsAnsiLeadByte);
}

bool FileExists(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool FolderExists(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

void DeleteFile(const std::string& path) { ::DeleteFileA(path.c_str()); }

void RenameOver(const std::string& from, const std::string& to) {
  if (::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) RaiseLastError();
}

void BinaryFile::Flush() {
  if (::FlushFileBuffers(AsHandle(handle_)) == 0) RaiseLastError();
}

WholeFile ReadWholeFile(const std::string& path, std::uint64_t largest) {
  BinaryFile file = BinaryFile::OpenForReading(path);
  WholeFile whole{.SizeAtOpen = file.Remaining()};
  if (whole.SizeAtOpen > largest) return whole;
  std::string bytes(static_cast<std::size_t>(whole.SizeAtOpen), '\0');
  file.Read(bytes);
  // A size that differs now tells a file that changed while it was read.
  if (file.CurrentSize() == whole.SizeAtOpen)
    whole.Bytes = std::move(bytes);
  else
    whole.Bytes.emplace();
  return whole;
}

BinaryFile BinaryFile::OpenForReading(const std::string& path) {
  // Sharing deletion too, so that a file that is to go when its last handle
  // closes (the copy of standard input) can be read.
  const HANDLE handle = ::CreateFileA(path.c_str(), GENERIC_READ, Sharing | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) RaiseLastError();
  BinaryFile file(FromHandle(handle));
  file.watch_ = Watch::For(handle);
  return file;
}

BinaryFile BinaryFile::Create(const std::string& path) {
  const HANDLE handle =
      ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, Sharing, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) RaiseLastError();
  // The system says so right away when the file existed: it may be one open
  // for reading.
  if (::GetLastError() == ERROR_ALREADY_EXISTS) Watch::NoteCreatedOver(handle);
  BinaryFile file(FromHandle(handle));
  file.flushBeforeClose_ = windows::OutputsKeptDurable();
  return file;
}

// The file is asked for its identity apart from its creation: a creation
// that opened it first and cut it after would treat hidden and system files
// otherwise than CREATE_ALWAYS does.
std::optional<BinaryFile> BinaryFile::CreateApartFrom(const std::string& path, const BinaryFile& reading) {
  if (reading.IsSameFileAs(path)) return std::nullopt;
  return Create(path);
}

BinaryFile::BinaryFile(int handle) : handle_(handle) {}

BinaryFile::BinaryFile(BinaryFile&& other) noexcept
    : handle_(other.handle_), flushBeforeClose_(other.flushBeforeClose_), watch_(std::move(other.watch_)) {
  other.handle_ = -1;
}

BinaryFile& BinaryFile::operator=(BinaryFile&& other) noexcept {
  if (this != &other) {
    if (handle_ != -1) ::CloseHandle(AsHandle(handle_));
    handle_ = other.handle_;
    flushBeforeClose_ = other.flushBeforeClose_;
    watch_ = std::move(other.watch_);
    other.handle_ = -1;
  }
  return *this;
}

BinaryFile::~BinaryFile() {
  if (handle_ != -1) ::CloseHandle(AsHandle(handle_));
}

void BinaryFile::Read(std::span<char> bytes) {
  while (!bytes.empty()) {
    DWORD got = 0;
    const auto count = static_cast<DWORD>(std::min(bytes.size(), MaximumTransfer));
    if (::ReadFile(AsHandle(handle_), bytes.data(), count, &got, nullptr) == 0) RaiseLastError();
    if (got == 0) throw EInOutError(IoResult::ReadBeyondEnd);
    bytes = bytes.subspan(got);
  }
}

// Every run is read into the buffer: the Windows build leaves none in the
// file.
FileBytes BinaryFile::ReadBytes(ByteBuffer& buffer, std::size_t count) { return FileBytes(ReadInto(*this, buffer, count)); }

void BinaryFile::Write(std::span<const char> bytes) {
  while (!bytes.empty()) {
    DWORD put = 0;
    const auto count = static_cast<DWORD>(std::min(bytes.size(), MaximumTransfer));
    if (::WriteFile(AsHandle(handle_), bytes.data(), count, &put, nullptr) == 0) RaiseLastError();
    if (put == 0) throw EInOutError(IoResult::DiskFull);
    bytes = bytes.subspan(put);
  }
}

void BinaryFile::Write(const FileBytes& bytes) { Write(bytes.read_); }

void BinaryFile::SetPosition(std::int32_t position) {
  // The position goes to the system as the signed 32-bit value it is: a
  // negative one fails there, with the system's own error.
  if (::SetFilePointer(AsHandle(handle_), position, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER &&
      ::GetLastError() != NO_ERROR)
    RaiseLastError();
}

std::int64_t BinaryFile::Position() const {
  LARGE_INTEGER position{};
  if (::SetFilePointerEx(AsHandle(handle_), LARGE_INTEGER{}, &position, FILE_CURRENT) == 0) RaiseLastError();
  return position.QuadPart;
}

std::uint64_t BinaryFile::Remaining() const {
  LARGE_INTEGER size{};
  if (::GetFileSizeEx(AsHandle(handle_), &size) == 0) RaiseLastError();
  const std::int64_t position = Position();
  return size.QuadPart > position ? static_cast<std::uint64_t>(size.QuadPart - position) : 0;
}

std::uint64_t BinaryFile::CopyRangeFrom(BinaryFile& source, std::uint64_t offset, std::uint64_t count,
                                        const std::function<void(std::uint64_t)>& written) {
  return CopyRangeByReading(source, *this, offset, count, written);
}

std::uint64_t BinaryFile::CurrentSize() const {
  LARGE_INTEGER size{};
  if (::GetFileSizeEx(AsHandle(handle_), &size) == 0) RaiseLastError();
  return static_cast<std::uint64_t>(size.QuadPart);
}

void BinaryFile::ReadSparsely(bool) {}

// Windows has no call that starts the flush without waiting for it.
void BinaryFile::StartFlush() {}

// Reads here go to the system one at a time and keep nothing of what they met.
bool BinaryFile::EndsAt(std::uint64_t position) const { return CurrentSize() == position; }

void BinaryFile::RequireRemaining(std::uint64_t count) const {
  if (count > Remaining()) throw EInOutError(IoResult::ReadBeyondEnd);
}

bool BinaryFile::MayHaveBeenRewritten() const { return !watch_ || watch_->Rewritten; }

bool BinaryFile::IsSameFileAs(const std::string& path) const {
  // Opened for no access at all, links followed, folders included: only
  // the identity is asked for.
  const HANDLE named =
      ::CreateFileA(path.c_str(), 0, Sharing | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (named == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION namedIdentity{};
  const bool known = ::GetFileInformationByHandle(named, &namedIdentity) != 0;
  ::CloseHandle(named);
  BY_HANDLE_FILE_INFORMATION openIdentity{};
  if (::GetFileInformationByHandle(AsHandle(handle_), &openIdentity) == 0) RaiseLastError();
  return known && namedIdentity.dwVolumeSerialNumber == openIdentity.dwVolumeSerialNumber &&
         namedIdentity.nFileIndexHigh == openIdentity.nFileIndexHigh && namedIdentity.nFileIndexLow == openIdentity.nFileIndexLow;
}

void BinaryFile::Close() {
  const HANDLE handle = AsHandle(handle_);
  handle_ = -1;
  watch_.reset();
  if (flushBeforeClose_ && ::FlushFileBuffers(handle) == 0) {
    const auto error = static_cast<std::int32_t>(::GetLastError());
    ::CloseHandle(handle);
    throw EInOutError(error);
  }
  if (::CloseHandle(handle) == 0) RaiseLastError();
}

} // namespace platform
