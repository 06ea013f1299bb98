#include "lfucache/key-hash.h"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace lfucache {
namespace {

TEST(KeyHash, Fnv1aOfTheEightBytesLeastSignificantFirst) {
  // Computed independently from the FNV-1a definition (offset basis and prime of
  // the 64-bit variant) over the bytes 00 00 .. 00 and 01 00 .. 00.
  EXPECT_EQ(fnv1a_u64(0), 0xa8c7f832281a39c5ull);
  EXPECT_EQ(fnv1a_u64(1), 0x89cd31291d2aefa4ull);
}

TEST(KeyHash, SeededHashAgreesForOwnedAndBorrowedStrings) {
  SeededHash<std::string, std::hash<std::string_view>> hash;
  EXPECT_EQ(hash(std::string("glyph")), hash(std::string_view("glyph")));
  EXPECT_NE(hash(std::string("glyph")), hash(std::string("glyps")));
}

}  // namespace
}  // namespace lfucache
