#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dft/Api.h"
#include "dft/Entry.h"

namespace dft {

// Which entries a reader of containers takes, by shell patterns matched
// against an entry's path ("/" between its folders): an entry is taken when
// its path matches some include (or no include is given) and no exclude.
// The selection remembers which includes matched, so that a pattern that
// took nothing can be named.
//
// Bytes are compared as they are (the letter case counts, unless ignoreCase
// asks to ignore it for the letters A to Z), and a leading dot is an
// ordinary byte.
//
//   *       any run of bytes within one folder level (no "/")
//   **      any run of bytes across levels; "**/" at the start of a level
//           also matches no level at all, so "**/x" takes "x" and "a/b/x"
//   ?       one byte other than "/"
//   [...]   one byte of the set, other than "/": single bytes and ranges
//           such as a-z; "!" or "^" first negates the set; "]" first is
//           part of the set; a "[" without its "]" is an ordinary byte
//   \c      the byte c itself, whatever it is
//
// Every other byte matches itself. A pattern matches a path when it matches
// the whole path, or a folder on it: the path up to a "/", with or without
// that "/". So "usr/bin", "usr/bin/" and "usr/*" take everything below
// usr/bin/, as tar takes a folder's members.
class DFT_API Selection {
public:
  explicit Selection(const std::vector<std::string>& includes = {}, const std::vector<std::string>& excludes = {},
                     bool ignoreCase = false);
  Selection(Selection&&) noexcept;
  Selection& operator=(Selection&&) noexcept;
  ~Selection();

  // Whether the entry of that path is taken. Every include is tried, so
  // that each one that matches is marked, also where an exclude wins.
  bool Takes(const std::string& path);

  // Whether a reader meets the entry: when its path is taken; when it has no
  // name, which no pattern can tell; and when its problem ends the walk,
  // since the entries behind it cannot be told either.
  bool Meets(const Entry& entry);

  // The includes that matched no path asked about, in the order given.
  std::vector<std::string> UnmatchedIncludes() const;

private:
  struct Patterns;
  std::unique_ptr<Patterns> patterns_;
};

} // namespace dft
