#include "platform/FileBytes.h"

// The run a FileBytes may hold is each system's own.
#ifdef _WIN32
#include "platform/windows/FileRun.h"
#else
#include "platform/posix/FileRun.h"
#endif

namespace platform {

FileBytes::FileBytes(std::span<const char> read) : read_(read) {}
FileBytes::FileBytes(std::unique_ptr<Run> run) : run_(std::move(run)) {}
FileBytes::FileBytes(FileBytes&& other) noexcept = default;
FileBytes& FileBytes::operator=(FileBytes&& other) noexcept = default;
FileBytes::~FileBytes() = default;

} // namespace platform
