#pragma once

#include <bitset>
#include <string>
#include <string_view>
#include <vector>

namespace dft {

// A shell pattern matched against an entry's path, "/" between its folders.
// Bytes are compared as they are (the letter case counts, unless the pattern
// ignores it for the letters A to Z), and a leading dot is an ordinary byte.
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
// Every other byte matches itself. The pattern matches a path when it
// matches the whole path, or a folder on it: the path up to a "/", with or
// without that "/". So "usr/bin", "usr/bin/" and "usr/*" take everything
// below usr/bin/, as tar takes a folder's members.
class PathPattern {
public:
  enum class LetterCase { Counts, Ignored };

  explicit PathPattern(std::string_view pattern, LetterCase letterCase = LetterCase::Counts);

  bool Matches(std::string_view path) const;

private:
  struct Token {
    enum class Kind {
      Byte,      // the set holds one byte
      Set,       // any byte of the set ("?" and "[...]"), never "/"
      Star,      // "*"
      AnyRun,    // "**" within a level
      AnyLevels, // "**/" at the start of a level
    };
    Kind What = Kind::Byte;
    std::bitset<256> Bytes;
  };

  std::vector<Token> tokens_;
};

} // namespace dft
