/*
 * Feeds the bytes of an entry to be packed to a sink, whether they lie in memory, are a whole file
 * or are a stretch of one. SourceBytes opens the source and settles its size first, and CopyTo
 * then hands the bytes on; CopySource does both in one go, and CopyStretch aims it at a
 * container's own Write. The two Require checks raise "usage" failures for names and positions
 * that a format cannot hold.
 */
#include "formats/EntryToWrite.h"

#include <cstdint>

#include "failures/UnreadableContainer.h"
#include "formats/FormatRow.h"
#include "platform/ByteBuffer.h"

namespace dft {

namespace {

constexpr std::size_t InitialBufferCapacity = 65536;

} // namespace

SourceBytes::SourceBytes(const EntryToWrite& entry) : entry_(entry) {
  if (entry.Source == EntryToWrite::From::Bytes) {
    // No file is opened here, and an empty file_ is how CopyTo later knows to hand over the bytes
    // in memory.
    size_ = entry.Bytes.size();
    return;
  }
  NamingTheFile(entry.Path, [&] {
    file_.emplace(platform::BinaryFile::OpenForReading(entry.Path));
    if (entry.Source == EntryToWrite::From::File) {
      size_ = file_->Remaining();
    } else {
      file_->SetPosition(static_cast<std::int32_t>(entry.Offset));
      size_ = entry.Size;
    }
  });
}

void SourceBytes::CopyTo(const platform::PieceSink& take) {
  if (!file_) {
    take(entry_.Bytes);
    return;
  }
  NamingTheFile(entry_.Path, [&] {
    // One buffer for every file a thread packs: most files are small, and a
    // buffer set aside and given back for each costs more than their bytes.
    thread_local platform::ByteBuffer buffer(InitialBufferCapacity);
    platform::ReadInPieces(*file_, buffer, size_, take);
    // A whole file must still end at the size taken when it was opened. A stretch is not checked,
    // as its file may go on after it.
    if (entry_.Source == EntryToWrite::From::File && !file_->EndsAt(size_)) RaiseSizeChanged(entry_.Path);
  });
}

void RaiseSizeChanged(const std::string& path) {
  throw EUnreadableContainer("changed", path + ": its size changed while it was read");
}

void CopySource(const EntryToWrite& entry, const platform::PieceSink& take) { SourceBytes(entry).CopyTo(take); }

void ContainerOutput::CopyStretch(const EntryToWrite& stretch) {
  CopySource(stretch, [&](std::span<const char> piece) { Write(piece); });
}

EntryToWrite StretchOf(const std::string& path, const Entry& entry) {
  return {.Name = entry.Path.value_or(""),
          .Source = EntryToWrite::From::Stretch,
          .Path = path,
          .Offset = entry.Offset,
          .Size = entry.SpanSize.value_or(0)};
}

void RequireNameHeld(const std::string& name, std::string_view format) {
  const auto refuse = [&](std::string_view why) {
    throw EUnreadableContainer("usage", name + ": " + std::string(format) + " cannot hold this name: " + std::string(why));
  };
  if (name.find('\0') != std::string::npos) refuse("it holds a zero byte");
  if (name.find('\\') != std::string::npos) refuse("it holds a \\, which the format reads as a separator");
  for (std::size_t start = 0;;) {
    // Without a further "/", the part runs to the name's end. So "a/" gives "a", then an empty
    // part at 2, and is refused.
    const std::size_t end = std::min(name.find('/', start), name.size());
    const std::string_view part(name.data() + start, end - start);
    if (part.empty()) refuse(name.empty() ? "it is empty" : "a part of it is empty");
    if (part == "..") refuse("it has a .. part");
    if (end == name.size()) break;
    start = end + 1;
  }
}

void RequireBelow2GiB(std::uint64_t position, const EntryToWrite* writing) {
  // 2147483647 still passes; 2147483648 raises.
  if (position <= INT32_MAX) return;
  const std::string why = "the container would reach 2 GiB, beyond its format's positions";
  const std::string name = !writing ? "" : writing->Source == EntryToWrite::From::Bytes ? writing->Name : writing->Path;
  throw EUnreadableContainer("usage", name.empty() ? why : name + ": " + why);
}

} // namespace dft
