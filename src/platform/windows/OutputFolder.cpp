#include "platform/OutputFolder.h"

#include <windows.h>

#include "failures/Failures.h"
#include "platform/AnsiText.h"
#include "platform/Paths.h"
#include "platform/windows/AnsiCodePage.h"
#include "platform/windows/LastError.h"

// Windows has no calls relative to a folder handle: each path is used whole,
// and what is at a name is looked at right before it is used.
namespace platform {

using windows::RaiseLastError;

namespace {

// Outputs let other processes read and write them, as BinaryFile's do.
constexpr DWORD Sharing = FILE_SHARE_READ | FILE_SHARE_WRITE;

HANDLE CreateOutput(const std::string& path, DWORD disposition) {
  return ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, Sharing, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Handles fit in 32 bits, as BinaryFile keeps them.
int FromHandle(HANDLE handle) { return HandleToLong(handle); }

// The path of what the links at path lead to, as the system names it; empty
// when they lead to nothing.
std::string AfterLinks(const std::string& path) {
  const HANDLE handle =
      ::CreateFileA(path.c_str(), 0, Sharing | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {};
  char led[MAX_PATH * 4];
  const DWORD length = ::GetFinalPathNameByHandleA(handle, led, sizeof led, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  ::CloseHandle(handle);
  return length > 0 && length < sizeof led ? std::string(led, length) : std::string();
}

bool IsLink(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

} // namespace

struct OutputFile::Place {
  Place(Way how, std::string name) : How(how), Name(std::move(name)) {}

  Way How;
  std::string Name;  // the file's own path, or the temporary one's
  std::string Final; // the path a temporary file takes
};

OutputFolder::~OutputFolder() = default;

namespace {

// The folder's chain is made once; a folder that was not made shows up when
// a file is created in it.
void MakeRoot(const std::string& folder, int& root) {
  if (root >= 0) return;
  CreateFolderChain(folder);
  root = 0;
}

} // namespace

OutputFolder::Made OutputFolder::MakeLevel(const std::string& level) {
  MakeRoot(folder_, root_);
  if (::CreateDirectoryA(PathOf(level).c_str(), nullptr) != 0) return Made::New;
  return ::GetLastError() == ERROR_ALREADY_EXISTS ? Made::There : Made::Failed;
}

OutputFolder::Met OutputFolder::At(const std::string& level) {
  const DWORD attributes = ::GetFileAttributesA(PathOf(level).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return Met::Nothing;
  if (IsLink(attributes)) return Met::Link;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? Met::Folder : Met::Other;
}

std::vector<std::size_t> OutputFolder::LevelEnds(std::string_view path) {
  // Either slash separates levels; the second byte of a character is no
  // separator, whatever its value.
  const auto separates = [&](std::size_t at) { return path[at] == '\\' || path[at] == '/'; };
  std::vector<std::size_t> ends;
  bool afterSeparator = true;
  for (std::size_t at = 0; at < path.size();) {
    const std::size_t length = CharacterLength(path, at, windows::IsAnsiLeadByte);
    const bool separator = length == 1 && separates(at);
    if (separator && !afterSeparator) ends.push_back(at);
    afterSeparator = separator;
    at += length;
  }
  return ends;
}

std::string OutputFolder::TemporaryName() {
  return ".dft-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++temporaries_);
}

bool OutputFolder::Holds(std::string_view file) {
  const std::string path = PathOf(file);
  if (links_ == LinksBelow::Followed) return FileExists(path);
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (IsLink(attributes) || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0);
}

std::optional<OutputFile> OutputFolder::CreateNew(std::string_view file) {
  MakeRoot(folder_, root_);
  const std::string path = PathOf(file);
  const HANDLE handle = CreateOutput(path, CREATE_NEW);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return std::nullopt;
    RaiseLastError();
  }
  return OutputFile(BinaryFile(FromHandle(handle)), OutputFile::PlacePointer(new OutputFile::Place(OutputFile::Way::Own, path)));
}

OutputFile OutputFolder::CreateReplacing(std::string_view file) {
  MakeRoot(folder_, root_);
  std::string target = PathOf(file);
  DWORD attributes = ::GetFileAttributesA(target.c_str());
  OutputFile::PlacePointer place(new OutputFile::Place(OutputFile::Way::Own, {}));
  if (links_ == LinksBelow::Followed && IsLink(attributes)) {
    std::string led = AfterLinks(target);
    if (led.empty()) {
      // A link to nothing is written through, as the tools write it.
      const HANDLE handle = CreateOutput(target, CREATE_ALWAYS);
      if (handle == INVALID_HANDLE_VALUE) RaiseLastError();
      place->How = OutputFile::Way::Existing;
      return OutputFile(BinaryFile(FromHandle(handle)), std::move(place));
    }
    target = std::move(led);
    attributes = ::GetFileAttributesA(target.c_str());
  }
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    // Nothing there any more: a file of its own.
    const HANDLE handle = CreateOutput(target, CREATE_NEW);
    if (handle == INVALID_HANDLE_VALUE) RaiseLastError();
    place->Name = std::move(target);
    return OutputFile(BinaryFile(FromHandle(handle)), std::move(place));
  }
  // A folder, or a link to one, cannot be replaced by a file.
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) throw EInOutError(ERROR_ACCESS_DENIED);
  if (!IsLink(attributes)) {
    // Replaced only where it could have been written, as the tools write it.
    const HANDLE probe =
        ::CreateFileA(target.c_str(), GENERIC_WRITE, Sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) RaiseLastError();
    ::CloseHandle(probe);
  }
  const std::string folder(FolderPart(target));
  HANDLE handle;
  do {
    place->Name = folder + TemporaryName();
    handle = CreateOutput(place->Name, CREATE_NEW);
  } while (handle == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_FILE_EXISTS);
  if (handle == INVALID_HANDLE_VALUE) RaiseLastError();
  place->How = OutputFile::Way::Temporary;
  place->Final = std::move(target);
  return OutputFile(BinaryFile(FromHandle(handle)), std::move(place));
}

void OutputFile::PlaceDeleter::operator()(Place* place) const { delete place; }

void OutputFile::Commit() {
  file_->Close();
  if (place_->How == Way::Temporary && ::MoveFileExA(place_->Name.c_str(), place_->Final.c_str(), MOVEFILE_REPLACE_EXISTING) == 0)
    RaiseLastError();
  committed_ = true;
}

OutputFile::~OutputFile() {
  if (!place_) return; // moved away
  file_.reset();
  if (!committed_ && place_->How != Way::Existing) ::DeleteFileA(place_->Name.c_str());
}

} // namespace platform
