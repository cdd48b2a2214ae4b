#include "library/PathPattern.h"

namespace dft {

namespace {

std::size_t ByteValue(char c) { return static_cast<unsigned char>(c); }

// Lets each letter A to Z of the set stand for both its cases.
void IgnoreLetterCase(std::bitset<256>& bytes) {
  for (std::size_t upper = 'A'; upper <= 'Z'; ++upper) {
    const std::size_t lower = upper - 'A' + 'a';
    if (bytes.test(upper) || bytes.test(lower)) bytes.set(upper).set(lower);
  }
}

// Reads a set after its "[", at pattern[at]; moves at past its "]". False
// when no "]" closes it: the "[" is then an ordinary byte. The letters are
// given both cases before a "!" negates the set.
bool ReadSet(std::string_view pattern, std::size_t& at, PathPattern::LetterCase letterCase, std::bitset<256>& bytes) {
  std::size_t i = at;
  bool negated = false;
  if (i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^')) {
    negated = true;
    ++i;
  }
  bytes.reset();
  bool first = true;
  while (i < pattern.size() && (first || pattern[i] != ']')) {
    first = false;
    if (pattern[i] == '\\' && i + 1 < pattern.size()) ++i;
    const std::size_t low = ByteValue(pattern[i++]);
    std::size_t high = low;
    if (i + 1 < pattern.size() && pattern[i] == '-' && pattern[i + 1] != ']') {
      ++i;
      if (pattern[i] == '\\' && i + 1 < pattern.size()) ++i;
      high = ByteValue(pattern[i++]);
    }
    for (std::size_t byte = low; byte <= high; ++byte)
      bytes.set(byte);
  }
  if (i >= pattern.size()) return false;
  if (letterCase == PathPattern::LetterCase::Ignored) IgnoreLetterCase(bytes);
  if (negated) bytes.flip();
  bytes.reset('/');
  at = i + 1;
  return true;
}

} // namespace

PathPattern::PathPattern(std::string_view pattern, LetterCase letterCase) {
  bool levelStart = true;
  std::size_t i = 0;
  while (i < pattern.size()) {
    Token token;
    const char c = pattern[i++];
    if (c == '*') {
      token.What = Token::Kind::Star;
      if (i < pattern.size() && pattern[i] == '*') {
        while (i < pattern.size() && pattern[i] == '*')
          ++i;
        token.What = Token::Kind::AnyRun;
        if (levelStart && i < pattern.size() && pattern[i] == '/') {
          token.What = Token::Kind::AnyLevels;
          ++i;
        }
      }
    } else if (c == '?') {
      token.What = Token::Kind::Set;
      token.Bytes.set();
      token.Bytes.reset('/');
    } else if (c == '[' && ReadSet(pattern, i, letterCase, token.Bytes)) {
      token.What = Token::Kind::Set;
    } else {
      const char byte = c == '\\' && i < pattern.size() ? pattern[i++] : c;
      token.Bytes.set(ByteValue(byte));
      if (letterCase == LetterCase::Ignored) IgnoreLetterCase(token.Bytes);
    }
    levelStart = token.What == Token::Kind::AnyLevels || (token.What == Token::Kind::Byte && token.Bytes.test('/'));
    tokens_.push_back(token);
  }
}

// The places in the path that the tokens matched so far can end at, token by
// token: time and memory grow with the pattern's length times the path's,
// whatever the stars.
bool PathPattern::Matches(std::string_view path) const {
  const std::size_t length = path.size();
  std::vector<bool> reached(length + 1, false), next(length + 1);
  reached[0] = true;
  for (const Token& token : tokens_) {
    std::fill(next.begin(), next.end(), false);
    bool run = false; // a place before this one was reached, and what lies between may be taken
    for (std::size_t at = 0; at <= length; ++at) {
      const bool slashBefore = at > 0 && path[at - 1] == '/';
      switch (token.What) {
      case Token::Kind::Byte:
      case Token::Kind::Set:
        if (at < length && reached[at] && token.Bytes.test(ByteValue(path[at]))) next[at + 1] = true;
        break;
      case Token::Kind::Star:
        if (slashBefore) run = false;
        run = run || reached[at];
        next[at] = run;
        break;
      case Token::Kind::AnyRun:
        run = run || reached[at];
        next[at] = run;
        break;
      case Token::Kind::AnyLevels:
        // Nothing, or whole levels: a run that ends right behind a "/".
        next[at] = reached[at] || (run && slashBefore);
        run = run || reached[at];
        break;
      }
    }
    reached.swap(next);
  }
  // The whole path, or a folder on it: a place right before a "/", or right
  // behind one that the pattern took.
  for (std::size_t at = 1; at < length; ++at)
    if (reached[at] && (path[at] == '/' || path[at - 1] == '/')) return true;
  return reached[length];
}

} // namespace dft
