#include "commands/Digest.h"

#include <gcrypt.h>

#include "commands/Utf8.h"
#include "failures/Failures.h"

namespace dft {

namespace {

int AlgorithmOf(DigestKind kind) {
  switch (kind) {
  case DigestKind::Md5: return GCRY_MD_MD5;
  case DigestKind::Sha1: return GCRY_MD_SHA1;
  case DigestKind::Sha256: return GCRY_MD_SHA256;
  case DigestKind::Sha512: return GCRY_MD_SHA512;
  case DigestKind::Blake2b: return GCRY_MD_BLAKE2B_512;
  }
  return GCRY_MD_NONE;
}

// libgcrypt wants its version checked once before any other call; checksums
// keep no secrets, so its secure memory is not needed.
void PrepareLibrary() {
  static const bool prepared = [] {
    gcry_check_version(nullptr);
    gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    return true;
  }();
  (void)prepared;
}

} // namespace

std::optional<DigestKind> DigestNamed(std::string_view name) {
  constexpr DigestKind kinds[] = {DigestKind::Md5, DigestKind::Sha1, DigestKind::Sha256, DigestKind::Sha512, DigestKind::Blake2b};
  for (std::size_t i = 0; i < std::size(kinds); ++i)
    if (DigestNames[i] == name) return kinds[i];
  return std::nullopt;
}

struct Digest::State {
  gcry_md_hd_t Handle = nullptr;
  int Algorithm = GCRY_MD_NONE;
};

Digest::Digest(DigestKind kind) : state_(std::make_unique<State>()) {
  PrepareLibrary();
  state_->Algorithm = AlgorithmOf(kind);
  // Opening fails only where memory runs out, the algorithms being built in.
  if (gcry_md_open(&state_->Handle, state_->Algorithm, 0) != 0) throw EOutOfMemory();
}

Digest::~Digest() { gcry_md_close(state_->Handle); }

void Digest::Add(std::span<const char> bytes) { gcry_md_write(state_->Handle, bytes.data(), bytes.size()); }

std::string Digest::Hex() {
  const unsigned char* value = gcry_md_read(state_->Handle, state_->Algorithm);
  return LowerCaseHex({reinterpret_cast<const char*>(value), gcry_md_get_algo_dlen(state_->Algorithm)});
}

} // namespace dft
