#pragma once

#include <filesystem>
#include <string>

#include "platform/Files.h"
#include "support/TempFolder.h"

namespace testing_support {

// What bytes read for writing hold, as writing them shows: they are written
// to a new file at path, which is then read back. For tests that link the
// platform layer.
inline std::string WrittenBytes(const platform::FileBytes& bytes, const std::filesystem::path& path) {
  platform::BinaryFile file = platform::BinaryFile::Create(path.string());
  file.Write(bytes);
  file.Close();
  return ReadFileBytes(path);
}

} // namespace testing_support
