#pragma once

#include <bitset>
#include <string>
#include <string_view>
#include <vector>

// A shell pattern matched against an entry's whole path, "/" between its
// folders. Bytes are compared as they are: the letter case counts, and a
// leading dot is an ordinary byte.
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
// Every other byte matches itself. The pattern must match the whole path:
// "text/**" takes everything below text/, "text" only an entry named text.
class PathPattern {
public:
  explicit PathPattern(std::string_view pattern);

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
