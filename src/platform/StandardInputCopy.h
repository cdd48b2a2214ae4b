#pragma once

#include <string>

namespace platform {

// Standard input, read to its end into a temporary file, for readers that
// open a container by its path and move about in it. The system removes
// the file once the process ends, however it ends (an interrupt, a crash):
// on Linux it loses its name as soon as it is made and is opened again through
// /proc/self/fd; on Windows it is deleted when the last handle on it
// closes. Where neither holds, it is removed when the copy is dropped.
class StandardInputCopy {
public:
  // Raises EInOutError when the file cannot be made or written, or
  // standard input cannot be read.
  StandardInputCopy();
  StandardInputCopy(const StandardInputCopy&) = delete;
  StandardInputCopy& operator=(const StandardInputCopy&) = delete;
  ~StandardInputCopy();

  // A path that opens the copy for reading while it lives.
  const std::string& Path() const { return path_; }

private:
  std::string path_;
  std::string namedPath_; // the file's name while it still has one to remove
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int handle_ = -1;
#endif
};

} // namespace platform
