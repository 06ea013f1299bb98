/*
 * Checks the display text of each kind of parser error, and that an error wrapped in a context
 * keeps its source through copying, comparison and the debug form.
 */
#include <gtest/gtest.h>

#include "escape-parser/escape-parser-error.h"

namespace escape_parser {
namespace {

using E = EscapeParserError;

TEST(EscapeParserError, DisplayTexts) {
  struct Case {
    E error;
    std::string text;
  };
  // A length of nullopt selects the "incomplete" wording, while {3, 2} means index 3 and 2 bytes.
  // In the last row the display text is the context alone; the inner error does not show.
  const Case cases[] = {
      {E::utf8({3, 2}), "invalid utf-8 sequence of 2 bytes from index 3"},
      {E::from_utf8({0, std::nullopt}), "incomplete utf-8 byte sequence from index 0"},
      {E::parse_float(E::FloatErrorKind::Empty), "cannot parse float from empty string"},
      {E::parse_float(E::FloatErrorKind::Invalid), "invalid float literal"},
      {E::parse_int(E::IntErrorKind::Empty), "cannot parse integer from empty string"},
      {E::parse_int(E::IntErrorKind::InvalidDigit), "invalid digit found in string"},
      {E::parse_int(E::IntErrorKind::PosOverflow), "number too large to fit in target type"},
      {E::parse_int(E::IntErrorKind::NegOverflow), "number too small to fit in target type"},
      {E::string_err("wrong param count"), "wrong param count"},
      {E::grammar("expected one of [a, b] at 1:5"), "expected one of [a, b] at 1:5"},
      {E::context("while decoding", E::string_err("inner")), "while decoding"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.error.to_string(), c.text);
}

TEST(EscapeParserError, ContextKeepsSource) {
  E e = E::context("outer", E::parse_int(E::IntErrorKind::InvalidDigit));
  ASSERT_NE(e.source(), nullptr);
  EXPECT_EQ(e.source()->kind(), E::Kind::ParseInt);
  // Equality covers the source as well: the same "outer" text around a different inner error must
  // compare unequal.
  E copy = e;
  EXPECT_EQ(copy, e);
  EXPECT_NE(copy, E::context("outer", E::string_err("x")));
  // Unlike the display text, the debug form spells out the nested source.
  EXPECT_EQ(e.debug_string(),
            "Context { context: \"outer\", source: ParseInt(ParseIntError { kind: InvalidDigit }) }");
}

}  // namespace
}  // namespace escape_parser
