#include "platform/OutputFolder.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "failures/Failures.h"
#include "platform/Paths.h"
#include "platform/posix/IoResultCodes.h"
#include "platform/posix/OpenBeneath.h"

// Everything below the output folder is reached through a handle on the
// folder, so that the folder is looked up once, and so that what is checked
// and what is written are the same folders.
namespace platform {

namespace {

[[noreturn]] void RaiseCreateFailure(int error, RaiseSite site = CallerSite()) {
  throw EInOutError(posix::IoResultFromErrno(error, posix::FileOperation::Create), site);
}

// The folder part of a path below a folder handle, "." for none.
std::string FolderOf(std::string_view path) {
  const std::string_view folder = FolderPart(path);
  return folder.empty() ? std::string(".") : std::string(folder);
}

std::string NameOf(std::string_view path) { return std::string(path.substr(FolderPart(path).size())); }

// Follows the links at path, each to what it names, and answers the path of
// the first thing that is no link, or of nothing at all. Raises ELOOP's
// failure after as many links as the system itself follows.
std::string AfterLinks(int root, std::string path) {
  constexpr int MostLinks = 40;
  for (int link = 0; link < MostLinks; ++link) {
    char target[PATH_MAX];
    const ssize_t length = ::readlinkat(root, path.c_str(), target, sizeof target);
    if (length < 0) return path; // no link, or nothing there
    const std::string_view named(target, static_cast<std::size_t>(length));
    path = named.starts_with('/') ? std::string(named) : std::string(FolderPart(path)) + std::string(named);
  }
  RaiseCreateFailure(ELOOP);
}

} // namespace

struct OutputFile::Place {
  Place(Way how, int folder, bool ownsFolder, std::string name)
      : How(how), Folder(folder), OwnsFolder(ownsFolder), Name(std::move(name)) {}
  Place(const Place&) = delete;
  Place& operator=(const Place&) = delete;
  ~Place() {
    if (OwnsFolder) ::close(Folder);
  }

  Way How;
  const int Folder;      // the handle Name is relative to
  const bool OwnsFolder; // false for the output folder's own handle
  std::string Name;      // the file's own, or the temporary one
  std::string Final;     // the name a temporary file takes
};

OutputFolder::~OutputFolder() {
  if (root_ >= 0) ::close(root_);
}

namespace {

// The handle on the output folder, made with its chain, or -1 with errno set.
int RootHandle(const std::string& folder, int& handle) {
  if (handle >= 0) return handle;
  CreateFolderChain(folder);
  handle = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  return handle;
}

} // namespace

OutputFolder::Made OutputFolder::MakeLevel(const std::string& level) {
  const int root = RootHandle(folder_, root_);
  if (root < 0) return Made::Failed;
  if (::mkdirat(root, level.c_str(), 0777) == 0) return Made::New;
  return errno == EEXIST ? Made::There : Made::Failed;
}

OutputFolder::Met OutputFolder::At(const std::string& level) {
  const int root = RootHandle(folder_, root_);
  struct stat status {};
  if (root < 0 || ::fstatat(root, level.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return Met::Nothing;
  if (S_ISLNK(status.st_mode)) return Met::Link;
  return S_ISDIR(status.st_mode) ? Met::Folder : Met::Other;
}

std::vector<std::size_t> OutputFolder::LevelEnds(std::string_view path) {
  std::vector<std::size_t> ends;
  for (std::size_t at = 1; at < path.size(); ++at)
    if (path[at] == '/' && path[at - 1] != '/') ends.push_back(at);
  return ends;
}

std::string OutputFolder::TemporaryName() {
  static const std::string process = std::to_string(::getpid());
  return ".dft-" + process + "-" + std::to_string(++temporaries_);
}

bool OutputFolder::Holds(std::string_view file) {
  const int root = RootHandle(folder_, root_);
  const std::string path(Relative(file));
  struct stat status {};
  const bool refused = links_ == LinksBelow::Refused;
  if (root < 0 || ::fstatat(root, path.c_str(), &status, refused ? AT_SYMLINK_NOFOLLOW : 0) != 0) return false;
  return S_ISREG(status.st_mode) || (refused && S_ISLNK(status.st_mode));
}

std::optional<OutputFile> OutputFolder::CreateNew(std::string_view file) {
  const int root = RootHandle(folder_, root_);
  if (root < 0) RaiseCreateFailure(errno);
  std::string path(Relative(file));
  const int handle = posix::OpenBeneath(root, path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666, links_ == LinksBelow::Refused);
  if (handle < 0) {
    if (errno == EEXIST) return std::nullopt;
    RaiseCreateFailure(errno);
  }
  BinaryFile created(handle);
  return OutputFile(std::move(created), OutputFile::PlacePointer(new OutputFile::Place(OutputFile::Way::Own, root, false, path)));
}

OutputFile OutputFolder::CreateReplacing(std::string_view file) {
  const int root = RootHandle(folder_, root_);
  if (root < 0) RaiseCreateFailure(errno);
  const bool refused = links_ == LinksBelow::Refused;
  const std::string target = refused ? std::string(Relative(file)) : AfterLinks(root, std::string(Relative(file)));
  const int folder = posix::OpenBeneath(root, FolderOf(target).c_str(), O_PATH | O_DIRECTORY, 0, refused);
  if (folder < 0) RaiseCreateFailure(errno);
  OutputFile::PlacePointer place(new OutputFile::Place(OutputFile::Way::Own, folder, true, NameOf(target)));
  const char* name = place->Name.c_str();
  constexpr int Writing = O_WRONLY | O_CLOEXEC | O_NOFOLLOW;
  struct stat there {};
  if (::fstatat(folder, name, &there, AT_SYMLINK_NOFOLLOW) != 0) {
    // Nothing there any more, or a link followed to nothing: a file of its own.
    if (errno != ENOENT) RaiseCreateFailure(errno);
    const int handle = ::openat(folder, name, Writing | O_CREAT | O_EXCL, 0666);
    if (handle < 0) RaiseCreateFailure(errno);
    BinaryFile created(handle);
    return OutputFile(std::move(created), std::move(place));
  }
  if (S_ISDIR(there.st_mode)) RaiseCreateFailure(EISDIR);
  if (!S_ISREG(there.st_mode) && !S_ISLNK(there.st_mode)) {
    const int handle = ::openat(folder, name, Writing | O_TRUNC);
    if (handle < 0) RaiseCreateFailure(errno);
    place->How = OutputFile::Way::Existing;
    BinaryFile opened(handle);
    return OutputFile(std::move(opened), std::move(place));
  }
  if (S_ISREG(there.st_mode)) {
    // Replaced only where it could have been written: a file this process
    // may not write is refused as it is when the tools open it.
    const int probe = ::openat(folder, name, Writing);
    if (probe < 0) RaiseCreateFailure(errno);
    ::close(probe);
  }
  place->How = OutputFile::Way::Temporary;
  place->Final = std::move(place->Name);
  int handle;
  do {
    place->Name = TemporaryName();
    handle = ::openat(folder, place->Name.c_str(), Writing | O_CREAT | O_EXCL, 0666);
  } while (handle < 0 && errno == EEXIST);
  if (handle < 0) RaiseCreateFailure(errno);
  BinaryFile created(handle);
  // The file replaced keeps its permissions, as a file that is cut and
  // written again does; a link has none of its own.
  if (S_ISREG(there.st_mode)) ::fchmod(handle, there.st_mode & 07777);
  return OutputFile(std::move(created), std::move(place));
}

void OutputFile::PlaceDeleter::operator()(Place* place) const { delete place; }

void OutputFile::Commit() {
  file_->Close();
  if (place_->How == Way::Temporary &&
      ::renameat(place_->Folder, place_->Name.c_str(), place_->Folder, place_->Final.c_str()) != 0)
    RaiseCreateFailure(errno);
  committed_ = true;
}

OutputFile::~OutputFile() {
  if (!place_) return; // moved away
  file_.reset();
  if (!committed_ && place_->How != Way::Existing) ::unlinkat(place_->Folder, place_->Name.c_str(), 0);
}

} // namespace platform
