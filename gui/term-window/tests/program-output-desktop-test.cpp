// What programs in a pane ask of the screen, as the window draws it under
// Xvfb: a cursor the program hides is not drawn, clusters that shape to
// several glyphs (combining marks, scripts no font has) keep the rest of
// their row on the cell grid, the link under the pointer, one the program
// made or one the hyperlink rules found, is underlined and shows the hand
// pointer, and text whose colours change under it, by its program, by
// the configuration or by the screen-wide reverse mode, is drawn again in
// the new ones.

#include <xcb/xfixes.h>

#include "dynamic-value/value.h"
#include "gui/term-window/tests/desktop-input-fixture.h"

namespace gui::term_window::testing {
namespace {

class ProgramOutputDesktopTest : public DesktopInputTest {
 protected:
  bool terminals_read_the_configuration() const override { return true; }
  // A red cursor, drawn in no other place, on black.
  std::string config_script() const override {
    return "return { enable_tab_bar = false, font_size = 12.0, dpi = 96.0, max_fps = 30,\n"
           "  cursor_blink_rate = 0, automatically_reload_config = false,\n"
           "  hide_mouse_cursor_when_typing = false,\n"
           "  colors = { foreground = '#c0c0c0', background = '#000000',\n"
           "    cursor_bg = '#ff0000', cursor_border = '#ff0000', cursor_fg = '#000000' } }\n";
  }

  // Pixels near one colour.
  static std::size_t pixels_near(const Pixels& p, int r, int g, int b) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < p.width * p.height; ++i) {
      n += std::abs(p.rgb[i * 3] - r) < 40 && std::abs(p.rgb[i * 3 + 1] - g) < 40 && std::abs(p.rgb[i * 3 + 2] - b) < 40
               ? 1
               : 0;
    }
    return n;
  }
  static std::size_t red_pixels(const Pixels& p) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < p.width * p.height; ++i) {
      if (p.rgb[i * 3] > 200 && p.rgb[i * 3 + 1] < 60 && p.rgb[i * 3 + 2] < 60) ++n;
    }
    return n;
  }

  // Pixel rows of `p` in which at least 90 % of the pixels are lit: an
  // underline, where glyphs alone never light a whole row of a word.
  static std::size_t lit_rows(const Pixels& p) {
    std::size_t rows = 0;
    for (std::size_t y = 0; y < p.height; ++y) {
      std::size_t lit = 0;
      for (std::size_t x = 0; x < p.width; ++x) {
        const std::size_t i = (y * p.width + x) * 3;
        if (p.rgb[i] > 100 && p.rgb[i + 1] > 100 && p.rgb[i + 2] > 100) ++lit;
      }
      if (lit * 10 >= p.width * 9) ++rows;
    }
    return rows;
  }

  // Moves the pointer to a cell and waits until the window has handled the
  // move, and so asked for the pointer's shape for that cell.
  void point_at(int col, int row) {
    mouse_to(col, row);
    const std::pair<std::uint64_t, std::int64_t> cell{col, row};
    ASSERT_TRUE(turn_until([&] { return window()->mouse_input().last_mouse_coords == cell; }, 10s))
        << "the window did not see the pointer at " << col << "," << row;
  }

  // The pointer's image once the X server has taken the window's request:
  // the same in reads a tenth of a second apart.
  std::vector<std::uint32_t> settled_pointer_image() {
    std::vector<std::uint32_t> last = pointer_image();
    int same = 0;
    turn_until([&] {
      turn_until([] { return false; }, 100ms);
      auto now = pointer_image();
      same = now == last ? same + 1 : 0;
      last = std::move(now);
      return same >= 3;
    }, 10s);
    return last;
  }

  // The pointer's image as the screen shows it, to tell shapes apart.
  std::vector<std::uint32_t> pointer_image() {
    std::free(xcb_xfixes_query_version_reply(peer_, xcb_xfixes_query_version(peer_, 4, 0), nullptr));
    auto* reply = xcb_xfixes_get_cursor_image_reply(peer_, xcb_xfixes_get_cursor_image(peer_), nullptr);
    std::vector<std::uint32_t> image;
    if (reply != nullptr) {
      const std::uint32_t* data = xcb_xfixes_get_cursor_image_cursor_image(reply);
      image.assign(data, data + std::size_t{reply->width} * reply->height);
      image.push_back(std::uint32_t{reply->width} << 16 | reply->height);
    }
    std::free(reply);
    return image;
  }
};

TEST_F(ProgramOutputDesktopTest, ACursorTheProgramHidesIsNotDrawn) {
  open_window();
  ASSERT_TRUE(screen_shows(*pane_, kPromptText)) << screen_text(*pane_);
  auto cursor_pixels = [&] { return red_pixels(grab_cells(0, 0, 20, 3)); };
  ASSERT_TRUE(turn_until([&] { return cursor_pixels() > 0; }, 10s)) << "no cursor is drawn at the prompt";

  // The shell waits in `read`, so that nothing shows the cursor again.
  ASSERT_TRUE(pane_->write_input("printf '\\033[?25l'; echo HIDDEN; read x; "
                                 "printf '\\033[?25h'; echo SHOWN\r")
                  .has_value());
  ASSERT_TRUE(screen_shows(*pane_, "\nHIDDEN\n")) << screen_text(*pane_);
  std::size_t shown = 0;
  EXPECT_TRUE(turn_until([&] { return (shown = cursor_pixels()) == 0; }, 10s))
      << shown << " pixels of the cursor's colour remain";

  ASSERT_TRUE(pane_->write_input("\r").has_value());
  ASSERT_TRUE(screen_shows(*pane_, "\nSHOWN\n")) << screen_text(*pane_);
  EXPECT_TRUE(turn_until([&] { return red_pixels(grab_cells(0, 0, 20, 6)) > 0; }))
      << "the cursor did not come back";
}

// Each row with a cluster of several glyphs is followed by a row with a
// plain cluster of the same width: the text after the cluster must be drawn
// in the same cells. The rows are Z with one combining mark, A with two,
// Z with three, Devanagari KSSA and Thai KO KAI with SARA I (no font on the
// machine has either: their missing glyph is drawn once over the cluster).
TEST_F(ProgramOutputDesktopTest, ClustersOfSeveralGlyphsKeepTheirRowOnTheCellGrid) {
  open_window();
  ASSERT_TRUE(screen_shows(*pane_, kPromptText)) << screen_text(*pane_);
  ASSERT_TRUE(pane_->write_input(
                      "clear; printf '"
                      "Z\\315\\221x|abcdef\\nZx|abcdef\\n"
                      "A\\314\\201\\314\\202|abcdef\\nA|abcdef\\n"
                      "Z\\315\\221\\315\\222\\315\\223|abcdef\\nZ|abcdef\\n"
                      "\\340\\244\\225\\340\\245\\215\\340\\244\\267|abcdef\\nZZ|abcdef\\n"
                      "\\340\\270\\201\\340\\270\\264|abcdef\\nZ|abcdef\\nEND\\n'; read x\r")
                  .has_value());
  ASSERT_TRUE(screen_shows(*pane_, "\nEND\n")) << screen_text(*pane_);
  // The first column after the cluster, per pair of rows.
  struct Pair {
    const char* name;
    std::size_t row;
    std::size_t after;
  };
  const std::vector<Pair> pairs = {{"one mark", 0, 1},      {"two marks", 2, 1},
                                   {"three marks", 4, 1},   {"Devanagari", 6, 2},
                                   {"Thai", 8, 1}};
  for (const Pair& pair : pairs) {
    Pixels got, want;
    std::size_t differing = 0;
    const bool same = turn_until([&] {
      got = grab_cells(pair.after, pair.row, 8, 1);
      want = grab_cells(pair.after, pair.row + 1, 8, 1);
      differing = got.differing_pixels(want, 48);
      return differing <= got.width * got.height / 100;
    }, 10s);
    EXPECT_TRUE(same) << pair.name << ": the text after the cluster is drawn off its cells ("
                      << differing << " pixels differ from the row below)";
  }
  expect_golden([&] { return grab_cells(0, 0, 10, 10); }, "multi-glyph-clusters");
}

TEST_F(ProgramOutputDesktopTest, TheLinkUnderThePointerIsUnderlinedAndShowsTheHand) {
  open_focused_window();
  // The link's word comes from printf's own escapes, so that the command
  // line shows no link; the URL is found by the default hyperlink rules.
  ASSERT_TRUE(pane_->write_input("clear; printf '\\033]8;;https://example.com/made\\033\\\\%s"
                                 "\\033]8;;\\033\\\\ plain\\n\\n%s plain\\n' LINKWORD "
                                 "https://example.org/found; read x\r")
                  .has_value());
  ASSERT_TRUE(turn_until([&] {
    return screen_text(*pane_).starts_with("LINKWORD plain\n\nhttps://example.org/found plain\n");
  })) << screen_text(*pane_);
  auto made = [&] { return lit_rows(grab_cells(0, 0, 8, 1)); };
  auto found = [&] { return lit_rows(grab_cells(0, 2, 25, 1)); };
  auto plain = [&] { return lit_rows(grab_cells(9, 0, 5, 1)); };

  // Over plain text: no underline anywhere, the text pointer.
  ASSERT_NO_FATAL_FAILURE(point_at(10, 0));
  ASSERT_TRUE(turn_until([&] { return made() == 0 && found() == 0; }, 10s))
      << "an underline with no link under the pointer: " << made() << " " << found();
  const auto text_pointer = settled_pointer_image();
  ASSERT_FALSE(text_pointer.empty());

  ASSERT_NO_FATAL_FAILURE(point_at(3, 0));
  EXPECT_TRUE(turn_until([&] { return made() > 0; }, 10s)) << "the link made by the program is not underlined";
  EXPECT_EQ(found(), 0u);
  EXPECT_EQ(plain(), 0u) << "the underline reaches past the link";
  std::vector<std::uint32_t> over_link;
  EXPECT_TRUE(turn_until([&] { return (over_link = pointer_image()) != text_pointer; }, 10s))
      << "the pointer keeps its text shape over the link";

  ASSERT_NO_FATAL_FAILURE(point_at(12, 2));
  EXPECT_TRUE(turn_until([&] { return found() > 0 && made() == 0; }, 10s))
      << "the URL under the pointer is not underlined alone: " << found() << " " << made();
  EXPECT_TRUE(turn_until([&] { return pointer_image() == over_link; }, 10s))
      << "the pointer over the URL is not the one over the link";

  ASSERT_NO_FATAL_FAILURE(point_at(2, 1));
  EXPECT_TRUE(turn_until([&] { return found() == 0 && made() == 0; }, 10s))
      << "the underline stays after the pointer left the link";
  EXPECT_TRUE(turn_until([&] { return pointer_image() == text_pointer; }, 10s))
      << "the pointer did not take its text shape again";
}

// Rows replayed from what the last frames showed must still change when
// only the colours they are drawn in change: four full blocks in the
// default foreground, which the window's configuration then changes, and
// four in palette colour 1, which the program then sets anew (OSC 4; from
// then on the terminal keeps a palette of its own, which the configuration
// no longer changes).
TEST_F(ProgramOutputDesktopTest, TextIsDrawnAgainWhenItsColoursChange) {
  open_window();
  ASSERT_TRUE(screen_shows(*pane_, kPromptText)) << screen_text(*pane_);
  // printf writes the blocks' UTF-8 bytes itself, whatever the shell's locale.
  const std::string blocks = "\\342\\226\\210\\342\\226\\210\\342\\226\\210\\342\\226\\210";
  ASSERT_TRUE(pane_->write_input("clear; printf '" + blocks + "\\033[31m" + blocks + "\\033[0m\\n'; echo BLOCKS\r")
                  .has_value());
  ASSERT_TRUE(screen_shows(*pane_, "\nBLOCKS\n")) << screen_text(*pane_);
  const auto plain = [&](int r, int g, int b) { return pixels_near(grab_cells(0, 0, 4, 1), r, g, b); };
  const auto indexed = [&](int r, int g, int b) { return pixels_near(grab_cells(4, 0, 4, 1), r, g, b); };
  ASSERT_TRUE(turn_until([&] { return plain(0xc0, 0xc0, 0xc0) > 100; }, 10s)) << "the grey blocks never showed";
  ASSERT_EQ(indexed(0, 0xff, 0), 0u);
  // Frames go on with the screen unchanged, so its rows are replayed.
  turn_until([] { return false; }, 300ms);

  window()->set_config_overrides(dynamic_value::Value(dynamic_value::Object{
      {"colors", dynamic_value::Value(dynamic_value::Object{{"foreground", dynamic_value::Value("#0000ff")}})}}));
  EXPECT_TRUE(turn_until([&] { return plain(0, 0, 0xff) > 100 && plain(0xc0, 0xc0, 0xc0) == 0; }, 10s))
      << "blocks of the default foreground after it was set to blue: " << plain(0, 0, 0xff) << " blue, "
      << plain(0xc0, 0xc0, 0xc0) << " grey pixels";
  turn_until([] { return false; }, 300ms);

  ASSERT_TRUE(pane_->write_input("printf '\\033]4;1;#00ff00\\007'; echo GREEN\r").has_value());
  ASSERT_TRUE(screen_shows(*pane_, "\nGREEN\n")) << screen_text(*pane_);
  EXPECT_TRUE(turn_until([&] { return indexed(0, 0xff, 0) > 100; }, 10s))
      << "blocks of colour 1 after it was set to green: " << indexed(0, 0xff, 0) << " green pixels";
}

// A row drawn under the screen-wide reverse mode and drawn again with the
// same text after the mode is reset shows its text in the normal colours,
// not the colours prepared for the reversed screen.
TEST_F(ProgramOutputDesktopTest, TheSameTextAfterReverseScreenModeEndsIsVisible) {
  open_window();
  ASSERT_TRUE(screen_shows(*pane_, kPromptText)) << screen_text(*pane_);
  const auto grey = [&] { return pixels_near(grab_cells(0, 0, 14, 1), 0xc0, 0xc0, 0xc0); };
  const auto black = [&] { return pixels_near(grab_cells(0, 0, 14, 1), 0, 0, 0); };
  ASSERT_TRUE(pane_->write_input("printf '\\033[2J\\033[H\\033[?5hSAME LINE TEXT\\n'; echo REVERSED\r")
                  .has_value());
  ASSERT_TRUE(screen_shows(*pane_, "SAME LINE TEXT\nREVERSED\n")) << screen_text(*pane_);
  ASSERT_TRUE(turn_until([&] { return grey() > black(); }, 10s))
      << "the reversed row is not drawn on the foreground colour: " << grey() << " grey, " << black()
      << " black pixels";

  ASSERT_TRUE(pane_->write_input("printf '\\033[?5l\\033[2J\\033[HSAME LINE TEXT\\n'; echo NORMAL\r")
                  .has_value());
  ASSERT_TRUE(screen_shows(*pane_, "SAME LINE TEXT\nNORMAL\n")) << screen_text(*pane_);
  EXPECT_TRUE(turn_until([&] { return black() > grey() && grey() > 30; }, 10s))
      << "the row's text is not drawn in grey on black: " << grey() << " grey, " << black()
      << " black pixels";
}

}  // namespace
}  // namespace gui::term_window::testing
