// Escape text of format items that scripts cannot spell (palette indices
// above 15), and terminal lines as escape text.

#include "lua-api/vantile-funcs/escape-rendering.h"

#include <gtest/gtest.h>

#include <map>

namespace lua_api::vantile_funcs {
namespace {

using cell::AttributeChange;
using cell::CellAttributes;
using cell::ColorAttribute;

// Calls the two renderers directly from C++ and compares their output byte by byte. The first test
// feeds format_as_escapes with item lists, the second feeds lines_to_escapes with terminal lines
// built by the helpers line and joined. Both walk a table of named cases and stop at the first one
// that returns an error, since its text could not be read.
TEST(FormatAsEscapesTest, RendersPaletteAndUnderlineAttributes) {
  // The alpha of 0.5 comes out as 127 in the expected text: 0.5 * 255 = 127.5, cut down.
  const color::SrgbaTuple kHalfRed{1.0f, 0.0f, 0.0f, 0.5f};
  struct Case {
    const char* name;
    std::vector<FormatItem> items;
    std::string expected;
  };
  const auto text = [](const char* t) { return FormatItem::text_item(t); };
  const auto attribute = [](AttributeChange change) {
    return FormatItem::attribute_change(std::move(change));
  };
  // Palette 9 takes the short bright form, 90 + (9 - 8) = 91, while 200 needs the indexed form
  // 38;5;200. A colour is closed by its own default code, 39 or 49, but an underline is opened and
  // closed by a full reset.
  const Case cases[] = {
      {"palette 9",
       {attribute(AttributeChange::of_foreground(ColorAttribute::palette(9))), text("hi")},
       "\x1b[91mhi\x1b[39m"},
      {"palette 200",
       {attribute(AttributeChange::of_foreground(ColorAttribute::palette(200))), text("hi")},
       "\x1b[38;5;200mhi\x1b[39m"},
      {"background palette 200",
       {attribute(AttributeChange::of_background(ColorAttribute::palette(200))), text("hi")},
       "\x1b[48;5;200mhi\x1b[49m"},
      {"translucent true colour",
       {attribute(AttributeChange::of_foreground(
            ColorAttribute::true_color_with_default_fallback(kHalfRed))),
        text("t")},
       "\x1b[38:6::255:0:0:127mt\x1b[39m"},
      {"curly underline is written as a reset",
       {attribute(AttributeChange::of_underline(cell::Underline::Curly)), text("u")},
       "\x1b(B\x1b[0mu\x1b(B\x1b[0m"},
      {"double underline",
       {attribute(AttributeChange::of_underline(cell::Underline::Double)), text("u")},
       "\x1b(B\x1b[0m\x1b[21mu\x1b(B\x1b[0m"},
      {"reset before text cancels",
       {FormatItem::foreground(FormatColor::ansi_color(escape_parser::AnsiColor::Red)),
        FormatItem::reset_attributes(), text("x")},
       "x"},
  };
  for (const Case& c : cases) {
    auto text = format_as_escapes(c.items);
    ASSERT_TRUE(text) << c.name << ": " << text.error().to_string();
    EXPECT_EQ(*text, c.expected) << c.name;
  }
}

surface::Line line(std::string_view text, const CellAttributes& attrs) {
  return surface::Line::from_text(text, attrs, 0);
}

// Gives one line with two runs of attributes, which a single from_text call with one set of
// attributes does not.
surface::Line joined(surface::Line first, surface::Line second) {
  first.append_line(std::move(second), 0);
  return first;
}

TEST(LinesToEscapesTest, EndsEveryLineWithCrLfUnderItsLastAttributes) {
  const CellAttributes plain;
  CellAttributes red;
  red.set_foreground(ColorAttribute::palette(1));
  CellAttributes on_blue;
  on_blue.set_background(ColorAttribute::palette(4));
  struct Case {
    const char* name;
    std::vector<surface::Line> lines;
    std::string expected;
  };
  // Blanks at the end of a line are dropped only when they carry default attributes: the red ones
  // stay. On blue, the two blanks become one erase, written while the background is still set.
  // Attributes still active after the last line are closed after its CR LF, so two red lines share
  // one opening code.
  std::vector<Case> cases;
  cases.push_back({"no lines", {}, ""});
  cases.push_back({"trailing blanks are left out", {line("ab   ", plain)}, "ab\r\n"});
  cases.push_back({"two lines", {line("ab  ", plain), line("cd", plain)}, "ab\r\ncd\r\n"});
  cases.push_back({"a line without cells",
                   {line("ab", plain), surface::Line(0), line("cd", plain)},
                   "ab\r\n\r\ncd\r\n"});
  cases.push_back({"attributes carry over to the next line",
                   {line("ab  ", red), line("cd  ", red)},
                   "\x1b[31mab  \r\ncd  \r\n\x1b[39m"});
  cases.push_back({"red text then default blanks",
                   {joined(line("ab", red), line("   ", plain))},
                   "\x1b[31mab\x1b[39m\r\n"});
  cases.push_back({"a coloured background erases to the end of the line",
                   {line("ab  ", on_blue)},
                   "\x1b[44mab\x1b[K\r\n\x1b[49m"});
  // The loop variable is not const because each case gives its lines away to the renderer.
  for (Case& c : cases) {
    auto text = lines_to_escapes(std::move(c.lines));
    ASSERT_TRUE(text) << c.name << ": " << text.error().to_string();
    EXPECT_EQ(*text, c.expected) << c.name;
  }
}

}  // namespace
}  // namespace lua_api::vantile_funcs
