/*
 * Emits a zip archive front to back through a sink, without ever going back to fill in a header.
 * Calls have to run Begin, Add for each piece and End for every member, then Finish once. written_
 * counts the bytes sent out and supplies the offsets, while members_ keeps the names, checksums
 * and sizes that Finish needs for the directory.
 */
#include "serve/ZipStream.h"

#include <zlib.h>

#include "dft/Error.h"

namespace dft {

namespace {

constexpr std::uint64_t Limit32 = 0xFFFFFFFFu;
constexpr std::uint16_t Version = 20;                      // 2.0: stored members, data descriptors
constexpr std::uint16_t Flags = 0x0008 | 0x0800;           // sizes in a data descriptor; the name is UTF-8
constexpr std::uint16_t DosDate = (0 << 9) | (1 << 5) | 1; // 1980-01-01, the earliest a zip tells

// Low byte first, as zip fields are; bits above the sixteenth are dropped.
void Put16(std::string& to, std::uint64_t value) {
  for (int i = 0; i < 2; ++i)
    to += static_cast<char>((value >> (8 * i)) & 0xFF);
}
void Put32(std::string& to, std::uint64_t value) {
  for (int i = 0; i < 4; ++i)
    to += static_cast<char>((value >> (8 * i)) & 0xFF);
}

} // namespace

bool ZipStream::Fits(std::uint64_t members, std::uint64_t bytesAndNames) {
  // 22 is the length of the end record. Two members whose bytes and names come to 100 need 100 + 2
  // * 92 + 22 = 306. A name is written twice, in the local header and in the directory.
  return members < 0xFFFF && bytesAndNames + members * MemberOverhead + 22 <= Limit32;
}

void ZipStream::Write(const std::string& bytes) {
  out_(std::span(bytes.data(), bytes.size()));
  written_ += bytes.size();
}

void ZipStream::Begin(const std::string& name) {
  if (members_.size() >= 0xFFFF || written_ > Limit32)
    throw Error("too-large", "the selection outgrew what a zip file without ZIP64 holds");
  // Offset is taken before the header goes out, so it points at the header's first byte.
  members_.push_back({.Name = name, .Crc = static_cast<std::uint32_t>(crc32(0, nullptr, 0)), .Offset = written_});
  std::string header;
  Put32(header, 0x04034b50);
  Put16(header, Version);
  Put16(header, Flags);
  Put16(header, 0); // stored
  Put16(header, 0);
  Put16(header, DosDate);
  Put32(header, 0); // CRC-32 and sizes: in the data descriptor
  Put32(header, 0);
  Put32(header, 0);
  Put16(header, name.size());
  Put16(header, 0);
  Write(header + name);
}

void ZipStream::Add(std::span<const char> bytes) {
  Member& member = members_.back();
  member.Crc = static_cast<std::uint32_t>(
      crc32(member.Crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
  member.Size += bytes.size();
  // Checked before the piece is sent, so a member's bytes never exceed what the descriptor's
  // 32-bit sizes can tell.
  if (member.Size > Limit32) throw Error("too-large", "an entry outgrew what a zip file without ZIP64 holds");
  out_(bytes);
  written_ += bytes.size();
}

void ZipStream::End() {
  const Member& member = members_.back();
  std::string descriptor;
  Put32(descriptor, 0x08074b50);
  Put32(descriptor, member.Crc);
  Put32(descriptor, member.Size);
  // The compressed and the uncompressed size, equal because members are stored.
  Put32(descriptor, member.Size);
  Write(descriptor);
}

void ZipStream::Finish() {
  // Taken before the first record is written: the directory's size is what written_ has grown by
  // since.
  const std::uint64_t directoryStart = written_;
  if (directoryStart > Limit32) throw Error("too-large", "the selection outgrew what a zip file without ZIP64 holds");
  for (const Member& member : members_) {
    std::string record;
    Put32(record, 0x02014b50);
    Put16(record, Version); // made by: MS-DOS's attributes
    Put16(record, Version);
    Put16(record, Flags);
    Put16(record, 0);
    Put16(record, 0);
    Put16(record, DosDate);
    Put32(record, member.Crc);
    Put32(record, member.Size);
    Put32(record, member.Size);
    Put16(record, member.Name.size());
    Put16(record, 0); // extra field
    Put16(record, 0); // comment
    Put16(record, 0); // disk
    Put16(record, 0); // internal attributes
    Put32(record, 0); // external attributes
    Put32(record, member.Offset);
    Write(record + member.Name);
  }
  std::string end;
  Put32(end, 0x06054b50);
  Put16(end, 0);
  Put16(end, 0);
  Put16(end, members_.size());
  Put16(end, members_.size());
  Put32(end, written_ - directoryStart);
  Put32(end, directoryStart);
  Put16(end, 0);
  Write(end);
}

} // namespace dft
