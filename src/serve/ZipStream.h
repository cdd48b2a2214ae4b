#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "dft/EntryReader.h"

namespace dft {

// A zip file written as it goes, for a download that starts before its
// members are read: each member stored (not compressed), its CRC-32 and
// sizes in a data descriptor behind its bytes, its name in UTF-8, and the
// central directory at the end. Without ZIP64, so a zip holds at most
// 65,535 members and 4 GiB; Fits tells beforehand, and a member that grows
// past it anyway raises Error.
class ZipStream {
public:
  explicit ZipStream(PieceSink out) : out_(std::move(out)) {}

  // Whether members of these sizes and names fit a zip without ZIP64.
  static bool Fits(std::uint64_t members, std::uint64_t bytesAndNames);
  // The bytes a member adds besides its name and its bytes.
  static constexpr std::uint64_t MemberOverhead = 30 + 16 + 46;

  void Begin(const std::string& name);
  void Add(std::span<const char> bytes);
  void End();
  // The central directory: after the last member.
  void Finish();

private:
  void Write(const std::string& bytes);

  struct Member {
    std::string Name;
    std::uint32_t Crc = 0;
    std::uint64_t Size = 0, Offset = 0;
  };
  PieceSink out_;
  std::vector<Member> members_;
  std::uint64_t written_ = 0;
};

} // namespace dft
