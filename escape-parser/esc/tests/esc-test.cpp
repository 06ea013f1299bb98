/*
 * Exercises Esc in both directions: bytes to code and back for each enumerator, the fallback for
 * sequences without a code, and the debug text. The first two tests run over tables and call
 * Esc::parse() with an intermediate only where the row has one. Written output is compared with
 * the bytes that went in, so one row covers decoding and encoding together.
 */
#include "escape-parser/esc/esc.h"

#include <utility>

#include <gtest/gtest.h>

namespace escape_parser {
namespace {

TEST(Esc, DecodesAndWritesEveryCode) {
  struct Case {
    std::string_view bytes;  // after ESC
    EscCode code;
  };
  const Case cases[] = {
      {"6", EscCode::DecBackIndex},
      {"7", EscCode::DecSaveCursorPosition},
      {"8", EscCode::DecRestoreCursorPosition},
      {"=", EscCode::DecApplicationKeyPad},
      {">", EscCode::DecNormalKeyPad},
      {"D", EscCode::Index},
      {"E", EscCode::NextLine},
      {"F", EscCode::CursorPositionLowerLeft},
      {"H", EscCode::HorizontalTabSet},
      {"M", EscCode::ReverseIndex},
      {"N", EscCode::SingleShiftG2},
      {"O", EscCode::SingleShiftG3},
      {"V", EscCode::StartOfGuardedArea},
      {"W", EscCode::EndOfGuardedArea},
      {"X", EscCode::StartOfString},
      {"Z", EscCode::ReturnTerminalId},
      {"\\", EscCode::StringTerminator},
      {"^", EscCode::PrivacyMessage},
      {"_", EscCode::ApplicationProgramCommand},
      {"c", EscCode::FullReset},
      {"k", EscCode::TmuxTitle},
      {"#3", EscCode::DecDoubleHeightTopHalfLine},
      {"#4", EscCode::DecDoubleHeightBottomHalfLine},
      {"#5", EscCode::DecSingleWidthLine},
      {"#6", EscCode::DecDoubleWidthLine},
      {"#8", EscCode::DecScreenAlignmentDisplay},
      {"(0", EscCode::DecLineDrawingG0},
      {"(A", EscCode::UkCharacterSetG0},
      {"(B", EscCode::AsciiCharacterSetG0},
      {")0", EscCode::DecLineDrawingG1},
      {")A", EscCode::UkCharacterSetG1},
      {")B", EscCode::AsciiCharacterSetG1},
      {"OA", EscCode::ApplicationModeArrowUpPress},
      {"OB", EscCode::ApplicationModeArrowDownPress},
      {"OC", EscCode::ApplicationModeArrowRightPress},
      {"OD", EscCode::ApplicationModeArrowLeftPress},
      {"OF", EscCode::ApplicationModeEndPress},
      {"OH", EscCode::ApplicationModeHomePress},
      {"OP", EscCode::F1Press},
      {"OQ", EscCode::F2Press},
      {"OR", EscCode::F3Press},
      {"OS", EscCode::F4Press},
  };
  // The loop alone would still pass with a row missing. This count has to grow together with the
  // enumeration and the table of names.
  EXPECT_EQ(std::size(cases), 42u);
  for (const Case& c : cases) {
    std::optional<std::uint8_t> intermediate;
    // "#8" passes '#' as the intermediate and '8' as the final byte; "c" leaves the optional
    // empty, and back() is then its only character.
    if (c.bytes.size() == 2) intermediate = static_cast<std::uint8_t>(c.bytes[0]);
    const Esc esc = Esc::parse(intermediate, static_cast<std::uint8_t>(c.bytes.back()));
    // ASSERT ends the test on a null pointer, which the next line would dereference.
    ASSERT_NE(esc.code(), nullptr) << c.bytes;
    EXPECT_EQ(*esc.code(), c.code) << c.bytes;
    EXPECT_EQ(esc.to_string(), "\x1b" + std::string(c.bytes));
    // Built from the enumerator without parsing, so this checks the packed value by itself: 0x4F50
    // has to come out as "OP".
    EXPECT_EQ(Esc(c.code).to_string(), "\x1b" + std::string(c.bytes));
  }
}

TEST(Esc, SequencesWithoutCodeStayUnspecified) {
  struct Case {
    std::optional<std::uint8_t> intermediate;
    std::uint8_t control;
    std::string_view written;
    std::string_view debug;
  };
  // Naming Case in each row lets the loop deduce the element type of the braced list.
  for (const Case& c : {
           // These are near misses. "(C" packs to 0x2843, one above AsciiCharacterSetG0, and "#7"
           // to 0x2337, the gap between 0x2336 and 0x2338. Since '7' alone is a code, the second
           // row also shows that the intermediate is not ignored.
           Case{'(', 'C', "\x1b(C", "Unspecified { intermediate: Some('('), control: 'C' }"},
           Case{'#', '7', "\x1b#7", "Unspecified { intermediate: Some('#'), control: '7' }"},
           Case{std::nullopt, 'Y', "\x1bY", "Unspecified { intermediate: None, control: 'Y' }"},
       }) {
    const Esc esc = Esc::parse(c.intermediate, c.control);
    ASSERT_NE(esc.unspecified(), nullptr);
    // The outer parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(*esc.unspecified(), (Esc::Unspecified{c.intermediate, c.control}));
    EXPECT_EQ(esc.to_string(), c.written);
    EXPECT_EQ(esc.debug_string(), c.debug);
  }
}

TEST(Esc, DebugFormsAndNames) {
  EXPECT_EQ(Esc(EscCode::DecSaveCursorPosition).debug_string(), "Code(DecSaveCursorPosition)");
  EXPECT_EQ(esc_code_from_value(0x2842), EscCode::AsciiCharacterSetG0);
  EXPECT_EQ(esc_code_from_value(0x2843), std::nullopt);
  // A byte above 0x7F is written as that code point's UTF-8.
  EXPECT_EQ(Esc::parse(std::nullopt, 0xE9).to_string(), "\x1b\xc3\xa9");
}

}  // namespace
}  // namespace escape_parser
