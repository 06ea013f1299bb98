// The password host shows key glyphs for the columns typed and keeps the
// cursor after the glyphs of the text before it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mux/connect-ui/password-host.h"

namespace mux {
namespace {

std::string glyphs(std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += kPasswordGlyph;
  return out;
}

TEST(PasswordEditorHostTest, ShowsOneKeyPerColumnWithTheCursorAfterItsKeys) {
  struct Case {
    std::string line;
    std::size_t cursor;
    std::size_t keys;
    std::size_t cursor_column;
  };
  const std::vector<Case> cases = {
      {"", 0, 0, 0},        {"abc", 3, 3, 6},
      {"abc", 1, 3, 2},     {"abc", 99, 3, 6},  // past the end: at the end
      {"\u65e5x", 3, 3, 4},                     // a wide character takes two keys
  };
  PasswordEditorHost host;
  for (const Case& c : cases) {
    vantile::HighlightedLine shown = host.highlight_line(c.line, c.cursor);
    ASSERT_EQ(shown.pieces.size(), 1u);
    EXPECT_EQ(shown.pieces[0].to_change(), surface::Change::text(glyphs(c.keys))) << c.line;
    EXPECT_EQ(shown.cursor_column, c.cursor_column) << c.line << " at " << c.cursor;
  }
  EXPECT_FALSE(host.history().last().has_value());
}

}  // namespace
}  // namespace mux
