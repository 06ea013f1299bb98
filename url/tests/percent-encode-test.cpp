// The percent-encoding sets: which bytes each part of a URL escapes.

#include <gtest/gtest.h>

#include <string>

#include "url/percent-encode.h"

namespace url {
namespace {

TEST(PercentEncode, EachSetEscapesItsCharacters) {
  // Has each character that some set adds, then bytes that all sets escape: two controls and the
  // two bytes of U+00E9. "%%01" in the results is the sample's own "%", left alone, followed by
  // the escape of 0x01.
  const std::string sample = "a b\"#<>?`{}/:;=@[\\]^|'%\x01\x7F\xC3\xA9";
  const struct {
    EncodeSet set;
    std::string want;
  } cases[] = {
      {EncodeSet::C0Control, "a b\"#<>?`{}/:;=@[\\]^|'%%01%7F%C3%A9"},
      {EncodeSet::Fragment, "a%20b%22#%3C%3E?%60{}/:;=@[\\]^|'%%01%7F%C3%A9"},
      {EncodeSet::Query, "a%20b%22%23%3C%3E?`{}/:;=@[\\]^|'%%01%7F%C3%A9"},
      {EncodeSet::SpecialQuery, "a%20b%22%23%3C%3E?`{}/:;=@[\\]^|%27%%01%7F%C3%A9"},
      {EncodeSet::Path, "a%20b%22%23%3C%3E%3F%60%7B%7D/:;=@[\\]^|'%%01%7F%C3%A9"},
      {EncodeSet::Userinfo, "a%20b%22%23%3C%3E%3F%60%7B%7D%2F%3A%3B%3D%40%5B%5C%5D%5E%7C'%%01%7F%C3%A9"},
  };
  for (const auto& c : cases) {
    std::string out;
    append_percent_encoded(out, sample, c.set);
    EXPECT_EQ(out, c.want) << static_cast<int>(c.set);
  }
}

TEST(PercentDecode, LeavesBrokenEscapesAlone) {
  EXPECT_EQ(percent_decode("a%20b%2f%2F"), "a b//");
  EXPECT_EQ(percent_decode("%"), "%");
  // The first "%" has a bad high digit; the second has only one character after it.
  EXPECT_EQ(percent_decode("%g0%0"), "%g0%0");
  // Built by count, since a literal would end at its NUL and compare as empty.
  EXPECT_EQ(percent_decode("%00"), std::string(1, '\0'));
}

}  // namespace
}  // namespace url
