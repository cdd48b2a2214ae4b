#include <gtest/gtest.h>

#include "formats/bundle/BundleLayout.h"

namespace {

std::span<const char> Table(const std::string& bytes) { return {bytes.data(), bytes.size()}; }

TEST(BundleNameTable, NamesOccupyLengthPlusOneRoundedUpToFour) {
  // Lengths 0 to 3 take 4 bytes, 4 to 7 take 8; filler after the zero byte is not read.
  const std::string table =
      std::string("abc\0", 4) + std::string("abcd\0zzz", 8) + std::string("\0xyz", 4) + std::string("abcdefg\0", 8);
  std::size_t cursor = 0;
  for (const auto& [name, next] :
       std::vector<std::pair<std::string, std::size_t>>{{"abc", 4}, {"abcd", 12}, {"", 16}, {"abcdefg", 24}}) {
    const auto taken = TakeBundleName(Table(table), cursor);
    ASSERT_TRUE(taken.has_value()) << name;
    EXPECT_EQ(taken->Name, name);
    EXPECT_EQ(taken->NextCursor, next);
    cursor = taken->NextCursor;
  }
  EXPECT_FALSE(TakeBundleName(Table(table), cursor).has_value()) << "no name past the table";
}

TEST(BundleNameTable, NameWithoutZeroInsideTableIsMissing) {
  EXPECT_FALSE(TakeBundleName(Table("abcd"), 0).has_value());
  EXPECT_FALSE(TakeBundleName(Table(""), 0).has_value());
  // The zero byte counts even when the filler it promises lies past the end.
  const auto shortFiller = TakeBundleName(Table(std::string("abcde\0", 6)), 0);
  ASSERT_TRUE(shortFiller.has_value());
  EXPECT_EQ(shortFiller->NextCursor, 8u);
  EXPECT_FALSE(TakeBundleName(Table(std::string("abcde\0", 6)), 8).has_value());
}

} // namespace
