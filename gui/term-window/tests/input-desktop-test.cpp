// Keys and the mouse on a real desktop: xdotool types into the window and
// clicks on it through the X server, and what the program in the pane
// received is read back: `cat` in raw mode writes every byte it reads to
// a file, vim with the mouse on reports what it saw.

#include "gui/term-window/tests/desktop-input-fixture.h"

namespace gui::term_window::testing {
namespace {

class InputDesktopTest : public DesktopInputTest {
 protected:
  std::string config_script() const override {
    return "return { enable_tab_bar = false, font_size = 12.0, dpi = 96.0, max_fps = 30,\n"
           "  cursor_blink_rate = 0, automatically_reload_config = false,\n"
           "  hide_mouse_cursor_when_typing = false,\n"
           "  leader = { key = 'b', mods = 'CTRL', timeout_milliseconds = 3000 },\n"
           "  keys = {\n"
           "    { key = 'x', mods = 'LEADER', action = { SendString = '<leader-x>' } },\n"
           "    { key = 'r', mods = 'LEADER', action = { ActivateKeyTable = {\n"
           "        name = 'marks', timeout_milliseconds = 3000, one_shot = false } } },\n"
           "  },\n"
           "  key_tables = { marks = {\n"
           "    { key = 'm', action = { SendString = '<mark>' } },\n"
           "    { key = 'Escape', action = 'PopKeyTable' },\n"
           "  } },\n"
           "}\n";
  }
};

TEST_F(InputDesktopTest, TypedKeysReachTheProgramAsTheExactBytes) {
  // A layout with dead keys, and a compose key on the right Alt, before
  // the window reads the keyboard map.
  auto layout = test_support::run_child(
      {"setxkbmap", "-layout", "us", "-variant", "intl", "-option", "compose:ralt"}, desktop_->env());
  ASSERT_TRUE(layout && layout->exit_status == 0);
  open_focused_window();
  const std::string path = start_raw_reader();

  struct Case {
    std::vector<std::string> keys;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {{"a", "B", "1", "space"}, "aB1 "},
      {{"ctrl+a", "ctrl+c", "ctrl+z"}, "\x01\x03\x1a"},
      {{"alt+x"}, "\x1bx"},
      {{"Return", "BackSpace", "Tab", "Escape"}, "\r\x7f\t\x1b"},
      {{"Up", "Left", "Home"}, "\x1b[A\x1b[D\x1b[H"},
      {{"F1", "F5", "F12"}, "\x1bOP\x1b[15~\x1b[24~"},
      {{"shift+F5", "ctrl+Up"}, "\x1b[15;2~\x1b[1;5A"},
      // us-intl: the apostrophe key is a dead acute.
      {{"dead_acute", "e"}, "\xC3\xA9"},
      // Compose, o, c: the copyright sign.
      {{"Multi_key", "o", "c"}, "\xC2\xA9"},
  };
  std::string want;
  for (const Case& c : cases) {
    std::vector<std::string> args{"key", "--delay", "30"};
    args.insert(args.end(), c.keys.begin(), c.keys.end());
    xdotool(args);
    want += c.bytes;
    std::string got;
    EXPECT_TRUE(file_becomes(path, want, got))
        << "after " << c.keys.front() << ": wanted " << escaped(want) << ", got " << escaped(got);
  }
}

TEST_F(InputDesktopTest, DefaultBindingsTheLeaderAndAKeyTableWithATimeout) {
  open_focused_window();
  // Shift+PageUp scrolls back a page.
  ASSERT_TRUE(pane_->write_input("seq 1 200\r").has_value());
  ASSERT_TRUE(screen_shows(*pane_, "200\n" + std::string(kPromptText))) << screen_text(*pane_);
  xdotool({"key", "shift+Prior"});
  EXPECT_TRUE(turn_until([&] { return window()->views().get_viewport(pane_->pane_id()).has_value(); }))
      << "Shift+PageUp did not scroll back";

  const std::string path = start_raw_reader();
  std::string got;
  // The leader, then a key bound under it.
  xdotool({"key", "--delay", "30", "ctrl+b", "x"});
  EXPECT_TRUE(file_becomes(path, "<leader-x>", got)) << escaped(got);
  // A key table entered under the leader stays while its keys match, and
  // Escape pops it: the last m is typed as it is.
  xdotool({"key", "--delay", "30", "ctrl+b", "r", "m", "m", "Escape", "m"});
  EXPECT_TRUE(file_becomes(path, "<leader-x><mark><mark>m", got)) << escaped(got);

  // Ctrl+Shift+V pastes the clipboard, here owned by the window itself.
  config::CopyTextTo copy{"pasted-text", config::ClipboardCopyDestination::Clipboard};
  ASSERT_TRUE(window()->perform_key_assignment(
      pane_, config::KeyAssignment(config::KeyAssignment::Kind::CopyTextTo, copy)).has_value());
  xdotool({"key", "ctrl+shift+v"});
  EXPECT_TRUE(file_becomes(path, "<leader-x><mark><mark>mpasted-text", got)) << escaped(got);

  // Ctrl+Shift+T opens a tab in this window.
  xdotool({"key", "ctrl+shift+t"});
  EXPECT_TRUE(turn_until([&] {
    auto w = mux_->get_window(mux_window_);
    return w && (*w)->len() == 2;
  })) << "no second tab";
}

TEST_F(InputDesktopTest, AProgramAskingForSgrMouseReportsGetsClicksDragsAndWheelsAndAClickFocusesASplit) {
  open_focused_window();
  const std::string path = start_raw_reader("printf '\\033[?1002h\\033[?1006h'; ");
  const auto& g = window()->geometry();
  const int cw = static_cast<int>(g.metrics.cell_size.width);
  const int ch = static_cast<int>(g.metrics.cell_size.height);
  // The middle of a cell, 0-based.
  auto at = [&](int col, int row) {
    return std::vector<std::string>{
        std::to_string(static_cast<int>(g.padding.left) + col * cw + cw / 3),
        std::to_string(static_cast<int>(g.padding.top) + row * ch + ch / 2)};
  };
  auto move = [&](int col, int row) {
    auto xy = at(col, row);
    xdotool({"mousemove", "--window", std::to_string(xid()), xy[0], xy[1]});
  };
  move(4, 2);
  xdotool({"click", "1"});
  move(6, 2);
  xdotool({"mousedown", "1"});
  move(9, 3);
  xdotool({"mouseup", "1"});
  xdotool({"click", "4"});
  xdotool({"click", "5"});
  // SGR reports are 1-based: press and release at 5;3, a drag from 7;3 to
  // 10;4 (button 32 = motion with the left button held), wheel up (64) and
  // down (65).
  std::string got;
  const std::string want =
      "\x1b[<0;5;3M\x1b[<0;5;3m\x1b[<0;7;3M\x1b[<32;10;4M\x1b[<0;10;4m\x1b[<64;10;4M\x1b[<65;10;4M";
  EXPECT_TRUE(turn_until([&] {
    got = read_file(path);
    return got.find("\x1b[<65;") != std::string::npos;
  }, 30s)) << escaped(got);
  // Intermediate motion reports depend on how many motion events the
  // server sends; compare the reports that must be there, in order.
  std::string presses;
  for (std::size_t i = 0; i < got.size();) {
    std::size_t end = got.find_first_of("Mm", i);
    if (end == std::string::npos) break;
    std::string report = got.substr(i, end + 1 - i);
    if (!report.starts_with("\x1b[<32;") || report == "\x1b[<32;10;4M") presses += report;
    i = end + 1;
  }
  EXPECT_EQ(escaped(presses), escaped(want));

  // Split: the new pane is on the right; a click there focuses it.
  auto tab = mux_->get_active_tab_for_window(mux_window_);
  ASSERT_NE(tab, nullptr);
  (void)window()->perform_key_assignment(
      pane_, config::KeyAssignment(config::KeyAssignment::Kind::SplitHorizontal,
                                   config::SpawnCommand{}));
  ASSERT_TRUE(turn_until([&] { return tab->iter_panes().size() == 2; })) << "no split";
  const auto panes = tab->iter_panes();
  ASSERT_EQ(tab->get_active_pane()->pane_id(), panes[1].pane->pane_id()) << "the new pane is active";
  move(2, 2);
  xdotool({"click", "1"});
  EXPECT_TRUE(turn_until([&] { return tab->get_active_pane()->pane_id() == pane_->pane_id(); }))
      << "a click on the left split did not focus it";
}

TEST_F(InputDesktopTest, VimWithTheMouseOnMovesItsCursorOnAClickAndSelectsOnADrag) {
  if (!test_support::program_available("vim")) GTEST_SKIP() << "vim is not installed";
  open_focused_window();
  const std::string out = dir_.path().string();
  // Q writes the cursor position (normal mode) or the selected text (visual mode).
  const std::string vimrc = dir_.file(
      "vimrc", "set nocompatible mouse=a ttymouse=sgr noswapfile\n"
               "nnoremap Q :call writefile([line('.') . ',' . col('.')], '" + out + "/pos')<CR>\n"
               "vnoremap Q y:call writefile(split(@\", \"\\n\", 1), '" + out + "/sel')<CR>\n");
  const std::string text = dir_.file("text", "first line of text\nsecond line here\nthird line at last\n");
  ASSERT_TRUE(pane_->write_input("exec vim -u " + vimrc + " -i NONE " + text + "\r").has_value());
  ASSERT_TRUE(screen_shows(*pane_, "third line at last")) << screen_text(*pane_);

  // A click on row 1, column 7: line 2, column 8 (vim counts from 1).
  mouse_to(7, 1);
  xdotool({"click", "1"});
  xdotool({"key", "Q"});
  std::string got;
  EXPECT_TRUE(file_becomes(out + "/pos", "2,8\n", got)) << escaped(got);

  // A drag from row 0, column 0 to row 2, column 5 selects up to and with
  // the cell under the pointer.
  mouse_to(0, 0);
  xdotool({"mousedown", "1"});
  mouse_to(3, 1);
  mouse_to(5, 2);
  xdotool({"mouseup", "1"});
  xdotool({"key", "Q"});
  EXPECT_TRUE(file_becomes(out + "/sel", "first line of text\nsecond line here\nthird \n", got))
      << escaped(got);
}

}  // namespace
}  // namespace gui::term_window::testing
