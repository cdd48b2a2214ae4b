#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

// A fresh folder that is removed with everything in it when dropped.
class TempFolder {
public:
  TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& relative) const { return path_ / relative; }

private:
  std::filesystem::path path_;
};

std::string ReadFileBytes(const std::filesystem::path& path);
// Writes the bytes, making the folders above the file first.
void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);

} // namespace testing_support
