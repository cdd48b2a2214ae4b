#pragma once

#include <stdexcept>
#include <string>

#include "dft/Api.h"

namespace dft {

// The one kind of exception the library raises: a container that cannot be
// opened or read, an entry that is damaged or refused, a name not found, a
// file that cannot be written. what() holds the words dft prints after
// "dft: CONTAINER: ", and Code() the stable word of its JSON records
// ("not-a-file", "not-this-format", "cut-short", "io", ...). Catch the kinds
// below to tell them apart, or Error for all of them.
class DFT_API Error : public std::runtime_error {
public:
  Error(std::string code, const std::string& message) : std::runtime_error(message), code_(std::move(code)) {}

  const std::string& Code() const noexcept { return code_; }

private:
  std::string code_;
};

// The file is missing, is a folder, or cannot be read: "not-a-file", "io",
// "cut-short" (a header or table ends with the file), "out-of-memory".
class DFT_API CannotOpen : public Error {
public:
  using Error::Error;
};

// The file is not a container of the format asked for, or its format cannot
// be told: "not-this-format", "unknown-format".
class DFT_API NotThisFormat : public Error {
public:
  using Error::Error;
};

// An entry's bytes are not all there or not as its layout says. Data()
// holds what extraction writes for it: the bytes read before the fault.
class DFT_API Damaged : public Error {
public:
  Damaged(std::string code, const std::string& message, std::string data)
      : Error(std::move(code), message), data_(std::move(data)) {}

  const std::string& Data() const noexcept { return data_; }

private:
  std::string data_;
};

// Extraction writes nothing for the entry: its name has a ".." part, is
// missing, or lies outside the names the container holds.
class DFT_API RefusedName : public Error {
public:
  using Error::Error;
};

// No entry has the name asked for: "not-found".
class DFT_API NotFound : public Error {
public:
  using Error::Error;
};

// A file or folder of the output could not be made or written.
class DFT_API WriteFailed : public Error {
public:
  using Error::Error;
};

// The library was asked for something it does not do: "usage".
class DFT_API UsageError : public Error {
public:
  using Error::Error;
};

} // namespace dft
