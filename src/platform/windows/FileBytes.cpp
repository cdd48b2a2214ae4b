#include "platform/FileBytes.h"

namespace platform {

// The Windows build reads every run into the caller's buffer: it maps none.
struct FileBytes::Mapping {};

FileBytes::FileBytes(std::span<const char> read) : read_(read) {}
FileBytes::FileBytes(std::unique_ptr<Mapping> mapping) : mapping_(std::move(mapping)) {}
FileBytes::FileBytes(FileBytes&& other) noexcept = default;
FileBytes& FileBytes::operator=(FileBytes&& other) noexcept = default;
FileBytes::~FileBytes() = default;

std::span<const char> FileBytes::Bytes() const { return read_; }

} // namespace platform
