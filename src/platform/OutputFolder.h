#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/Files.h"

// The folder an extraction writes below, for a program that must write
// nothing through a symbolic link it was not told to follow, and leave no
// half-written file under an output's name.
//
// Paths handed to it are relative to the folder, in this platform's form;
// separators in front of them and doubled ones count for nothing, as they
// do when such a path is put behind the folder's string.
namespace platform {

// What an output folder does with a symbolic link (on Windows, any reparse
// point) below itself.
enum class LinksBelow {
  // A link met as a folder on an output's path refuses that output; a link
  // at the output's own name is replaced by the file, its target untouched.
  Refused,
  // Both are followed, as the three tools follow them.
  Followed,
};

class OutputFile;

class OutputFolder {
public:
  // folder: as the user gave it, ending in the separator. The folder itself,
  // and everything above it, is the user's: links there are followed either
  // way. Nothing is made before the first output needs it.
  OutputFolder(std::string folder, LinksBelow links);
  OutputFolder(const OutputFolder&) = delete;
  OutputFolder& operator=(const OutputFolder&) = delete;
  ~OutputFolder();

  // The path to hand to the system, or to show, for a relative one.
  std::string PathOf(std::string_view relative) const { return folder_ + std::string(Relative(relative)); }

  // Makes each level of the relative folder that is not there, outermost
  // first, for the relative file, which lies in it or in folders below it
  // that are not to be made (a name that holds folders of its own): those
  // are only looked at. False when a level of either is a link that is
  // refused: nothing is made from it on. Other outcomes are not examined: a
  // folder that was not made shows up when the file is created in it.
  bool MakeFolders(std::string_view folder, std::string_view file);
  // True when the name holds a regular file (links followed, as far as they
  // are), or, where links are refused, a link, which is not followed.
  bool Holds(std::string_view file);

  // The file under its own name, when nothing has that name; none when
  // something has. Raises EInOutError when it cannot be created.
  std::optional<OutputFile> CreateNew(std::string_view file);
  // For a name that something has: a file that replaces a regular file or a
  // link there once it is complete, written meanwhile under a temporary name
  // beside it, with the mode of the file it replaces. Where links are
  // followed, the file a link at the name leads to is replaced, beside
  // itself. Something else at the name (a device, a pipe) is written into,
  // as the tools do. Raises EInOutError when the file cannot be created, for
  // a folder at the name, and for a file there that this process may not
  // write, which the tools could not replace either.
  OutputFile CreateReplacing(std::string_view file);

private:
  enum class Made { New, There, Failed };
  enum class Met { Nothing, Folder, Link, Other };

  // The path without the separators in front of it: relative to the folder
  // also where the system would take it for an absolute one.
  static std::string_view Relative(std::string_view path);
  // Where each level of the relative path's folder part ends, before the
  // separators that end it, outermost first: per system, which tells the
  // separators apart from parts of characters.
  static std::vector<std::size_t> LevelEnds(std::string_view path);
  // The levels of the relative path's folder part that are not known to be
  // folders, outermost first, without the separators that end them.
  std::vector<std::string> UnknownLevels(std::string_view path) const;
  void Remember(std::string level);

  // Per system: makes one level; what is at a level, links not followed.
  Made MakeLevel(const std::string& level);
  Met At(const std::string& level);
  // Per system: a name for a temporary file, different at each call.
  std::string TemporaryName();

  std::string folder_;
  LinksBelow links_;
  // Levels made or found this run. Where links are refused, each was seen
  // to be a folder and no link. Nothing else is to remove them meanwhile.
  std::unordered_set<std::string> known_;
  unsigned temporaries_ = 0;
  // What the system keeps of the folder once its chain was made: on POSIX
  // systems a handle on it, on Windows 0; -1 before.
  int root_ = -1;
};

// A file of an output folder while its bytes go in. Committed, it stands
// under its name; dropped before, it leaves the name as it was: a file it
// made is removed, a temporary one too, and what it was to replace stays.
class OutputFile {
public:
  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&&) = delete;
  ~OutputFile();

  // Writes exactly bytes.size() bytes; fewer is "Disk full".
  void Write(std::span<const char> bytes) { file_->Write(bytes); }
  // Puts what was written on stable storage (see BinaryFile::Flush).
  void Flush() { file_->Flush(); }
  // Starts putting what was written on stable storage (see
  // BinaryFile::StartFlush).
  void StartFlush() { file_->StartFlush(); }
  // Writes bytes of another file (see BinaryFile::CopyRangeFrom).
  std::uint64_t CopyRangeFrom(BinaryFile& source, std::uint64_t offset, std::uint64_t count,
                              const std::function<void(std::uint64_t)>& written = {}) {
    return file_->CopyRangeFrom(source, offset, count, written);
  }
  // Writes bytes over those written from position on: for fields known only
  // once what follows them was written. Writing goes on from their end.
  void Rewrite(std::uint32_t position, std::span<const char> bytes) {
    file_->SetPosition(static_cast<std::int32_t>(position));
    file_->Write(bytes);
  }
  // Closes the file and puts it in place. Raises EInOutError when either
  // fails; the file is then dropped as above.
  void Commit();

private:
  friend class OutputFolder;
  // How the file stands to its name.
  enum class Way {
    Own,       // made under its own name: removed when dropped
    Temporary, // made under a temporary name, put in place once complete
    Existing,  // something that was there (a device, a pipe), written into
  };
  // Where the file lies: per system.
  struct Place;
  struct PlaceDeleter {
    void operator()(Place* place) const;
  };
  using PlacePointer = std::unique_ptr<Place, PlaceDeleter>;

  OutputFile(BinaryFile file, PlacePointer place);

  std::optional<BinaryFile> file_;
  PlacePointer place_;
  bool committed_ = false;
};

} // namespace platform
