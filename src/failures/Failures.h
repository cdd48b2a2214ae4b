#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The one tree of failures. Every failed check raises one of these; only the
// guard around a program's main routine catches them and reports them.

// Where a failure was raised: a code address inside the routine that raised it.
struct RaiseSite {
  const void* Address = nullptr;
};

// Returns an address inside its caller. Used as a default argument, it is
// evaluated in the routine that constructs the failure, that is, at the raise.
RaiseSite CallerSite();

class Exception {
public:
  Exception(std::string message, RaiseSite site);
  virtual ~Exception() = default;

  virtual std::string_view ClassName() const { return "Exception"; }
  const std::string& Message() const { return message_; }
  RaiseSite Site() const { return site_; }

private:
  std::string message_;
  RaiseSite site_;
};

// A checked file or console operation failed; carries the I/O result code.
class EInOutError : public Exception {
public:
  explicit EInOutError(std::int32_t code, RaiseSite site = CallerSite());
  std::string_view ClassName() const override { return "EInOutError"; }
  std::int32_t Code() const { return code_; }

private:
  std::int32_t code_;
};

class EOutOfMemory : public Exception {
public:
  explicit EOutOfMemory(RaiseSite site = CallerSite());
  std::string_view ClassName() const override { return "EOutOfMemory"; }
};

// I/O result codes with a meaning of their own.
namespace IoResult {
inline constexpr std::int32_t FileNotFound = 2;
inline constexpr std::int32_t InvalidFilename = 3;
inline constexpr std::int32_t TooManyOpenFiles = 4;
inline constexpr std::int32_t AccessDenied = 5;
inline constexpr std::int32_t ReadBeyondEnd = 100;
inline constexpr std::int32_t DiskFull = 101;
} // namespace IoResult

// The message of an EInOutError with the given I/O result code.
std::string IoResultMessage(std::int32_t code);
