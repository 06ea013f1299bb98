/*
 * Fixes the messages of EscapeParserError, how an error with context keeps its cause, and what
 * check_utf8 reports for malformed bytes. The two parts meet in the UTF-8 errors, which hold a
 * position and an optional length: a missing length means the input ended inside a sequence that
 * could still have been completed.
 */
#include <gtest/gtest.h>

#include "cell/escape-parser-error.h"

namespace cell {
namespace {

using E = EscapeParserError;

TEST(CellEscapeParserError, DisplayTexts) {
  struct Case {
    E error;
    std::string text;
  };
  // In utf8({3, 2}) the position comes first and the length second. A context error prints only
  // its own text, so the inner cause has to be read through source().
  const Case cases[] = {
      {E::fmt(), "an error occurred when formatting an argument"},
      {E::io("broken pipe"), "broken pipe"},
      {E::utf8({3, 2}), "invalid utf-8 sequence of 2 bytes from index 3"},
      {E::from_utf8({0, std::nullopt}), "incomplete utf-8 byte sequence from index 0"},
      {E::parse_float(E::FloatErrorKind::Empty), "cannot parse float from empty string"},
      {E::parse_float(E::FloatErrorKind::Invalid), "invalid float literal"},
      {E::parse_int(E::IntErrorKind::Empty), "cannot parse integer from empty string"},
      {E::parse_int(E::IntErrorKind::InvalidDigit), "invalid digit found in string"},
      {E::parse_int(E::IntErrorKind::PosOverflow), "number too large to fit in target type"},
      {E::parse_int(E::IntErrorKind::NegOverflow), "number too small to fit in target type"},
      {E::string_err("wrong param count"), "wrong param count"},
      {E::blob_lease(blob_store::BlobError::storage_not_init()), "Storage has not been initialized"},
      {E::image_error("bad image"), "bad image"},
      {E::grammar("expected one of [a, b] at 1:5"), "expected one of [a, b] at 1:5"},
      {E::context("while decoding", E::string_err("inner")), "while decoding"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.error.to_string(), c.text);
}

TEST(CellEscapeParserError, ContextKeepsSource) {
  E e = E::context("outer", E::parse_int(E::IntErrorKind::InvalidDigit));
  // The next line dereferences the source, so a null must stop the test here.
  ASSERT_NE(e.source(), nullptr);
  EXPECT_EQ(e.source()->kind(), E::Kind::ParseInt);
  E copy = e;
  EXPECT_EQ(copy, e);
  // The outer text is the same on both sides; the differing source alone makes them unequal.
  EXPECT_NE(copy, E::context("outer", E::string_err("x")));
  EXPECT_EQ(e.debug_string(),
            "Context { context: \"outer\", source: ParseInt(ParseIntError { kind: InvalidDigit }) }");
}

TEST(CellUtf8Check, ReportsPositionAndLength) {
  struct Case {
    std::string bytes;
    std::optional<Utf8Error> error;
  };
  // The length counts the bytes that were valid so far, at least 1. In e2 82 28 the first two
  // bytes begin a three-byte sequence and 28 cannot continue it, giving 2; e2 82 alone just ends
  // early, giving no length.
  const Case cases[] = {
      {"plain", std::nullopt},
      {"\u00e9\u4e00\U0001f600", std::nullopt},
      {"ab\xff", Utf8Error{2, 1}},
      {"ab\xc3", Utf8Error{2, std::nullopt}},
      {"\xe2\x82", Utf8Error{0, std::nullopt}},
      {"\xe2\x28\xa1", Utf8Error{0, 1}},
      {"\xe2\x82\x28", Utf8Error{0, 2}},
      {"\xf0\x9f\x98\x28", Utf8Error{0, 3}},
      {"\xed\xa0\x80", Utf8Error{0, 1}},  // a surrogate
      {"\xc0\x80", Utf8Error{0, 1}},      // an overlong form
      {"\xf4\x90\x80\x80", Utf8Error{0, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(check_utf8(c.bytes), c.error) << c.bytes;
}

}  // namespace
}  // namespace cell
