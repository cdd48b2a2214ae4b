#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace dft {

// The checksums of dft test --manifest, computed by libgcrypt: the same
// values that md5sum, sha1sum, sha256sum, sha512sum and b2sum print.

enum class DigestKind { Md5, Sha1, Sha256, Sha512, Blake2b };

// The names a user gives with --manifest: "md5", "sha1", "sha256", "sha512",
// "blake2b" (BLAKE2b of 512 bits, as b2sum computes it by default).
inline constexpr std::string_view DigestNames[] = {"md5", "sha1", "sha256", "sha512", "blake2b"};
std::optional<DigestKind> DigestNamed(std::string_view name);

// One checksum, fed a piece at a time.
class Digest {
public:
  // Raises EOutOfMemory when libgcrypt cannot begin it.
  explicit Digest(DigestKind kind);
  ~Digest();
  Digest(const Digest&) = delete;
  Digest& operator=(const Digest&) = delete;

  void Add(std::span<const char> bytes);
  // The checksum of every byte added, in lowercase hexadecimal.
  std::string Hex();

private:
  struct State;
  std::unique_ptr<State> state_;
};

} // namespace dft
