/*
 * Feeds escape sequences to a small terminal and compares the resulting pen, or the cells printed
 * with it, against attributes built by hand. A table covers what single values and short lists do.
 * The separate tests cover what a table row cannot show: whether the rare-attribute record is
 * released, what a reset keeps, and whether printed cells stay as they were when the pen changes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "cell/hyperlink.h"
#include "term/terminal/tests/test-support.h"

namespace term {
namespace {

using cell::CellAttributes;
using cell::ColorAttribute;
using testing::make_terminal;

// Divides by 255 with full alpha, so the expected colour is built from the same 0 to 255
// components that the sequence spells out.
color::SrgbaTuple rgb(int r, int g, int b) {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
          static_cast<float>(b) / 255.0f, 1.0f};
}

// Each case starts from a pen with `before` applied, feeds `sgr` and builds
// the expected pen from the default attributes.
struct Case {
  // SGR parameters without the introducer or the final m. Empty means that no setup sequence is
  // sent at all.
  std::string before;
  // Sent even when empty, because an SGR without parameters is a reset and has a row of its own.
  std::string sgr;
  // Gets a default pen, not the one `before` produced. An empty function thus states that `sgr`
  // undid the setup completely.
  std::function<void(CellAttributes&)> expected;
};

TEST(Sgr, Table) {
  // Rows with a setup check switching off or replacing. 38;2;1;2;3 followed by 32 must equal a pen
  // that only ever had palette colour 2. The bright forms start at palette entry 8, so 97 gives 97
  // - 90 + 8 = 15 and 103 gives 11. The rows for 10, 11 and 20 set bold first, to show that a
  // value without effect also leaves the other attributes alone.
  const Case cases[] = {
      {"", "1", [](auto& a) { a.set_intensity(cell::Intensity::Bold); }},
      {"", "2", [](auto& a) { a.set_intensity(cell::Intensity::Half); }},
      {"1", "22", [](auto&) {}},
      {"", "3", [](auto& a) { a.set_italic(true); }},
      {"3", "23", [](auto&) {}},
      {"", "4", [](auto& a) { a.set_underline(cell::Underline::Single); }},
      {"", "21", [](auto& a) { a.set_underline(cell::Underline::Double); }},
      {"", "4:3", [](auto& a) { a.set_underline(cell::Underline::Curly); }},
      {"", "4:4", [](auto& a) { a.set_underline(cell::Underline::Dotted); }},
      {"", "4:5", [](auto& a) { a.set_underline(cell::Underline::Dashed); }},
      {"4", "24", [](auto&) {}},
      {"", "5", [](auto& a) { a.set_blink(cell::Blink::Slow); }},
      {"", "6", [](auto& a) { a.set_blink(cell::Blink::Rapid); }},
      {"5", "25", [](auto&) {}},
      {"", "7", [](auto& a) { a.set_reverse(true); }},
      {"7", "27", [](auto&) {}},
      {"", "8", [](auto& a) { a.set_invisible(true); }},
      {"8", "28", [](auto&) {}},
      {"", "9", [](auto& a) { a.set_strikethrough(true); }},
      {"9", "29", [](auto&) {}},
      {"", "53", [](auto& a) { a.set_overline(true); }},
      {"53", "55", [](auto&) {}},
      {"", "73", [](auto& a) { a.set_vertical_align(cell::VerticalAlign::SuperScript); }},
      {"", "74", [](auto& a) { a.set_vertical_align(cell::VerticalAlign::SubScript); }},
      {"73", "75", [](auto&) {}},
      {"", "31", [](auto& a) { a.set_foreground(ColorAttribute::palette(1)); }},
      {"", "97", [](auto& a) { a.set_foreground(ColorAttribute::palette(15)); }},
      {"", "38;5;200", [](auto& a) { a.set_foreground(ColorAttribute::palette(200)); }},
      {"", "38;2;10;20;30",
       [](auto& a) { a.set_foreground(ColorAttribute::true_color_with_default_fallback(rgb(10, 20, 30))); }},
      {"", "38:2::10:20:30",
       [](auto& a) { a.set_foreground(ColorAttribute::true_color_with_default_fallback(rgb(10, 20, 30))); }},
      {"31", "39", [](auto&) {}},
      {"38;2;1;2;3", "39", [](auto&) {}},
      {"38;2;1;2;3", "32", [](auto& a) { a.set_foreground(ColorAttribute::palette(2)); }},
      {"", "44", [](auto& a) { a.set_background(ColorAttribute::palette(4)); }},
      {"", "103", [](auto& a) { a.set_background(ColorAttribute::palette(11)); }},
      {"", "48;5;17", [](auto& a) { a.set_background(ColorAttribute::palette(17)); }},
      {"", "48;2;255;0;128",
       [](auto& a) { a.set_background(ColorAttribute::true_color_with_default_fallback(rgb(255, 0, 128))); }},
      {"44", "49", [](auto&) {}},
      {"", "58;5;3", [](auto& a) { a.set_underline_color(ColorAttribute::palette(3)); }},
      {"", "58;2;1;2;3",
       [](auto& a) { a.set_underline_color(ColorAttribute::true_color_with_default_fallback(rgb(1, 2, 3))); }},
      {"58;5;3", "59", [](auto&) {}},
      {"1;3;4;31;44", "0", [](auto&) {}},
      {"1;3;4;31;44", "", [](auto&) {}},
      {"1", "10", [](auto& a) { a.set_intensity(cell::Intensity::Bold); }},
      {"1", "11", [](auto& a) { a.set_intensity(cell::Intensity::Bold); }},
      {"1", "20", [](auto& a) { a.set_intensity(cell::Intensity::Bold); }},
      {"", "1;4;35",
       [](auto& a) {
         // Three values in one sequence add up, as none of them clears what the others set.
         a.set_intensity(cell::Intensity::Bold);
         a.set_underline(cell::Underline::Single);
         a.set_foreground(ColorAttribute::palette(5));
       }},
  };
  for (const Case& c : cases) {
    // A new terminal for each row keeps attributes from leaking into the next one.
    auto t = make_terminal(10, 2);
    if (!c.before.empty()) t.feed("\x1b[" + c.before + "m");
    t.feed("\x1b[" + c.sgr + "m");
    CellAttributes expected;
    c.expected(expected);
    EXPECT_EQ(t->pen, expected) << "before \"" << c.before << "\", SGR \"" << c.sgr << "\": "
                                << t->pen.debug_string();
  }
}

TEST(Sgr, DefaultColourAfterTrueColourLeavesNoRareAttributes) {
  auto t = make_terminal();
  t.feed("\x1b[38;2;1;2;3m\x1b[48;2;4;5;6m");
  // Establishes that true colours do need the record. Without this check the null test below would
  // pass even if none had ever been allocated.
  EXPECT_NE(t->pen.fat(), nullptr);
  // The two defaults clear one colour each, so the record can go only after the second of them.
  t.feed("\x1b[39m\x1b[49m");
  EXPECT_EQ(t->pen.fat(), nullptr);
}

TEST(Sgr, UnderlineColourDefaultOnAPlainPenAllocatesNothing) {
  auto t = make_terminal();
  // Nothing was coloured before, so the reset to default must return without creating a record.
  t.feed("\x1b[59m");
  EXPECT_EQ(t->pen.fat(), nullptr);
  // Here 58 does need a record, and the 59 after it must release it.
  t.feed("\x1b[58;5;9m\x1b[59m");
  EXPECT_EQ(t->pen.fat(), nullptr);
}

TEST(Sgr, ResetKeepsHyperlinkAndSemanticType) {
  auto t = make_terminal();
  // The test keeps its own reference, so the comparisons below check for the same link object and
  // not merely an equal address.
  cell::SharedHyperlink link = std::make_shared<const cell::Hyperlink>(cell::Hyperlink::new_implicit("https://example.org"));
  t->pen.set_hyperlink(link);
  t->pen.set_semantic_type(cell::SemanticType::Input);
  // Bold, a palette foreground and a true-colour background are set and then reset. The pen has a
  // record because of its link, so the reset takes the reset_pen_with_record path. The x is
  // printed afterwards to show that new cells still receive the link.
  t.feed("\x1b[1;31;48;2;1;2;3m\x1b[0mx");
  EXPECT_EQ(t->pen.hyperlink(), link);
  EXPECT_EQ(t->pen.semantic_type(), cell::SemanticType::Input);
  EXPECT_EQ(t->pen.intensity(), cell::Intensity::Normal);
  EXPECT_EQ(t->pen.foreground(), ColorAttribute::default_color());
  EXPECT_EQ(t->pen.background(), ColorAttribute::default_color());
  EXPECT_EQ(t.cell_attrs(0, 0).hyperlink(), link);
}

TEST(Sgr, PrintedCellsAndLaterChangesAreIndependent) {
  auto t = make_terminal();
  // The a is printed with a true colour, which lives in the pen's record, and the reset follows at
  // once. If the cell followed later changes to the pen, its colour would be lost here.
  t.feed("\x1b[38;2;9;8;7ma\x1b[0mb");
  EXPECT_EQ(t.cell_attrs(0, 0).foreground(),
            ColorAttribute::true_color_with_default_fallback(rgb(9, 8, 7)));
  EXPECT_EQ(t.cell_attrs(1, 0).foreground(), ColorAttribute::default_color());
}

}  // namespace
}  // namespace term
