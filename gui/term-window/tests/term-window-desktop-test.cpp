// The whole road of output in a real window: bash in a pane, its output
// parsed into the terminal, painted by the window through Mesa's software
// OpenGL on Xvfb under openbox, and read back from the X server.

#include <sys/stat.h>

#include <fstream>

#include "gui/term-window/tests/desktop-window-fixture.h"
#include "test-support/temp-dir.h"

namespace gui::term_window::testing {
namespace {

// Asks the window manager to close the window, as its close button does.
void ask_window_manager_to_close(xcb_connection_t* peer, xcb_window_t window) {
  auto atom = [&](const char* name) {
    auto* r = xcb_intern_atom_reply(
        peer, xcb_intern_atom(peer, 0, static_cast<std::uint16_t>(strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(r);
    return a;
  };
  xcb_client_message_event_t e{};
  e.response_type = XCB_CLIENT_MESSAGE;
  e.format = 32;
  e.window = window;
  e.type = atom("_NET_CLOSE_WINDOW");
  e.data.data32[0] = XCB_CURRENT_TIME;
  e.data.data32[1] = 2;  // a pager or taskbar: the user
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(peer)).data->root;
  xcb_send_event(peer, 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&e));
  xcb_flush(peer);
}

bool window_exists(xcb_connection_t* peer, xcb_window_t window) {
  auto* r = xcb_get_window_attributes_reply(peer, xcb_get_window_attributes(peer, window), nullptr);
  const bool exists = r != nullptr;
  std::free(r);
  return exists;
}

TEST_F(DesktopWindowTest, ShowsABashPromptAndFollowsItsOutput) {
  open_window();
  ASSERT_TRUE(screen_shows(*pane_, kPromptText)) << screen_text(*pane_);
  // The cursor is a filled block once the window manager focused us.
  ASSERT_TRUE(turn_until([&] { return window()->focused(); })) << "the window never got focus";
  expect_golden([&] { return grab_cells(0, 0, 12, 1); }, "bash-prompt");

  ASSERT_TRUE(pane_->write_input("printf 'hello %s\\n' world\r").has_value());
  ASSERT_TRUE(screen_shows(*pane_, "hello world\n" + std::string(kPromptText))) << screen_text(*pane_);
  expect_golden([&] { return grab_cells(0, 0, 30, 3); }, "bash-printf");

  // A repaint that changes nothing is not presented; the window keeps its frame.
  const auto unchanged = window()->frame_stats().frames_unchanged;
  window()->window()->invalidate();
  ASSERT_TRUE(turn_until([&] { return window()->frame_stats().frames_unchanged > unchanged; }))
      << "no repaint was found to change nothing";
  expect_golden([&] { return grab_cells(0, 0, 30, 3); }, "bash-printf");
}

// The first CJK text in a window is shaped before any font for it is
// found; once the fallback search ends it is shaped again with the font
// found, and the frame that meets the new fonts is not lost.
TEST_F(DesktopWindowTest, TextShapedBeforeItsFallbackFontWasFoundIsDrawnWithItOnceFound) {
  open_window();
  ASSERT_TRUE(screen_shows(*pane_, kPromptText));
  // 日本, as octal escapes: no locale needed to print them.
  ASSERT_TRUE(pane_->write_input("printf '\\346\\227\\245\\346\\234\\254\\n'\r").has_value());
  ASSERT_TRUE(screen_shows(*pane_, "\n日本\n")) << screen_text(*pane_);
  expect_golden([&] { return grab_cells(0, 1, 4, 1); }, "cjk-after-fallback");
  const std::string logs = recent_logs();
  EXPECT_EQ(logs.find("paint_pass failed"), std::string::npos) << logs;
}

TEST_F(DesktopWindowTest, TheCloseButtonEndsThePaneAndTheWindow) {
  open_window();
  ASSERT_TRUE(screen_shows(*pane_, kPromptText));
  const mux::PaneId pane = pane_->pane_id();
  const xcb_window_t window_id = xid();
  ASSERT_TRUE(desktop_->wait_until_active(window_id).has_value());
  std::weak_ptr<TermWindowBox> record = box_;
  box_.reset();
  pane_.reset();

  ask_window_manager_to_close(peer_, window_id);
  EXPECT_TRUE(turn_until([&] { return mux_->get_pane(pane) == nullptr; })) << "the pane lives on";
  EXPECT_TRUE(turn_until([&] { return !mux_->get_window(mux_window_).has_value(); }))
      << "the multiplexer window lives on";
  EXPECT_TRUE(turn_until([&] { return !window_exists(peer_, window_id); }))
      << "the X window is still there";
  EXPECT_TRUE(turn_until([&] { return record.expired(); })) << "the window record is still held";
}

TEST_F(DesktopWindowTest, RowsAndColumnsFollowTheWindowSize) {
  open_window();
  ASSERT_TRUE(screen_shows(*pane_, kPromptText));
  const xcb_window_t window_id = xid();
  const auto cell = window()->geometry().metrics.cell_size;
  // The default padding is one cell at each side and half a cell (rounded
  // down) above and below.
  const std::size_t cols = (900 - 2 * cell.width) / cell.width;
  const std::size_t rows = (500 - 2 * (cell.height / 2)) / cell.height;

  auto resized = test_support::run_child(
      {"xdotool", "windowsize", std::to_string(window_id), "900", "500"}, desktop_->env());
  ASSERT_TRUE(resized.has_value());
  ASSERT_TRUE(turn_until([&] {
    const auto d = pane_->get_dimensions();
    return d.cols == cols && d.viewport_rows == rows;
  })) << "the pane is " << pane_->get_dimensions().cols << "x" << pane_->get_dimensions().viewport_rows;

  ASSERT_TRUE(pane_->write_input("stty size\r").has_value());
  EXPECT_TRUE(screen_shows(*pane_, std::to_string(rows) + " " + std::to_string(cols) + "\n"))
      << screen_text(*pane_);
}

// A GUI attached to a server makes its window before the server's tabs
// arrive; a tab that joined while the window waited for its GL context was
// never told the window's size, and its panes kept the server's cells.
TEST_F(DesktopWindowTest, ATabThatJoinsWhileTheWindowIsMadeTakesTheWindowsSize) {
  const mux::TerminalSize assumed{24, 80, 640, 384, 0};
  auto builder = mux_->new_empty_window();
  mux_window_ = builder.window_id;
  auto pane = run(local_->spawn_pane(assumed, pty::CommandBuilder::from_argv({"bash", "--norc", "--noprofile"}),
                                     std::nullopt));
  ASSERT_TRUE(pane.has_value()) << pane.error().to_string();
  auto tab = std::make_shared<mux::Tab>(assumed);
  tab->assign_pane(*pane);
  mux_->add_tab_no_panes(tab);

  // The window's task runs up to its first wait; the tab joins in it.
  auto making = executor::spawn(TermWindow::new_window(mux_window_));
  auto joining = executor::spawn([](std::shared_ptr<mux::Mux> mux, std::shared_ptr<mux::Tab> tab,
                                    mux::WindowId window) -> executor::Task<errors::Result<void>> {
    co_return mux->add_tab_to_window(tab, window);
  }(mux_, tab, mux_window_));
  ASSERT_TRUE(turn_until([&] { return making.is_finished() && joining.is_finished(); }));
  auto joined = joining.take();
  ASSERT_TRUE(joined.has_value()) << joined.error().to_string();
  auto created = making.take();
  ASSERT_TRUE(created.has_value()) << created.error().to_string();
  box_ = created->lock();
  ASSERT_NE(box_, nullptr);

  const auto size = window()->geometry().terminal_size;
  EXPECT_TRUE(turn_until([&] { return tab->get_size() == size; }, 5s))
      << "the tab is " << tab->get_size().debug_string() << ", the window " << size.debug_string();
  const auto d = (*pane)->get_dimensions();
  EXPECT_EQ(d.pixel_width / d.cols, static_cast<std::size_t>(window()->geometry().metrics.cell_size.width));
  EXPECT_EQ(d.dpi, size.dpi);
}

// A tab that joins with more rows than the window holds (a server's tab
// made for a taller window) grows the window to hold them, instead of
// losing its bottom rows to the window's size.
TEST_F(DesktopWindowTest, ATabLargerThanTheWindowGrowsTheWindowToHoldIt) {
  open_window();
  ASSERT_TRUE(screen_shows(*pane_, kPromptText));
  const auto before = window()->geometry().terminal_size;
  const mux::TerminalSize larger{before.rows + 6, before.cols, before.pixel_width,
                                 before.pixel_height + 6 * (before.pixel_height / before.rows), before.dpi};
  auto pane = run(local_->spawn_pane(larger, pty::CommandBuilder::from_argv({"bash", "--norc", "--noprofile"}),
                                     std::nullopt));
  ASSERT_TRUE(pane.has_value()) << pane.error().to_string();
  auto tab = std::make_shared<mux::Tab>(larger);
  tab->assign_pane(*pane);
  mux_->add_tab_no_panes(tab);
  ASSERT_TRUE(mux_->add_tab_to_window(tab, mux_window_).has_value());

  EXPECT_TRUE(turn_until([&] {
    const auto size = window()->geometry().terminal_size;
    return size.rows == larger.rows && size.cols == larger.cols;
  }, 20s)) << "the window is " << window()->geometry().terminal_size.debug_string();
  EXPECT_TRUE(turn_until([&] { return tab->get_size() == window()->geometry().terminal_size; }, 5s))
      << "the tab is " << tab->get_size().debug_string();
  const auto d = (*pane)->get_dimensions();
  EXPECT_EQ(d.viewport_rows, larger.rows);
  // The X window itself grew.
  const auto height = [&] {
    auto* g = xcb_get_geometry_reply(peer_, xcb_get_geometry(peer_, xid()), nullptr);
    const std::size_t h = g ? g->height : 0;
    std::free(g);
    return h;
  };
  EXPECT_TRUE(turn_until([&] { return height() == window()->geometry().dimensions.pixel_height; }, 20s))
      << "the X window is " << height() << " pixels high, the window's size "
      << window()->geometry().dimensions.pixel_height;
}

TEST_F(DesktopWindowTest, ALargeOutputEndsWithItsLastLinesOnScreenAndFramesAtMostAtMaxFps) {
  test_support::TempDir dir;
  const std::string path = dir.path().string() + "/big.txt";
  std::size_t lines = 0;
  {
    std::ofstream out(path);
    std::size_t bytes = 0;
    char line[80];
    while (bytes < 32u * 1024 * 1024) {
      const int n = std::snprintf(line, sizeof line, "line %07zu of the big file, some text to fill it\n", lines);
      out.write(line, n);
      bytes += static_cast<std::size_t>(n);
      ++lines;
    }
  }
  open_window();
  ASSERT_TRUE(screen_shows(*pane_, kPromptText));
  const auto frames_before = window()->frame_stats().frames_total;
  ASSERT_TRUE(pane_->write_input("cat " + path + "; echo cat-done\r").has_value());
  // Seconds on an idle machine, but minutes under ThreadSanitizer on a busy
  // one: the wait goes on while the last whole line on screen moves on.
  const auto last_line_shown = [&]() -> std::optional<unsigned long> {
    const std::string text = screen_text(*pane_);
    const auto at = text.rfind(" of the big file");
    if (at == std::string::npos || at < 7) return std::nullopt;
    return std::stoul(text.substr(at - 7, 7));
  };
  std::optional<unsigned long> reached;
  bool finished = false;
  while (!(finished = screen_shows(*pane_, "cat-done\n" + std::string(kPromptText), 60s))) {
    const auto now_at = last_line_shown();
    if (!now_at || (reached && *now_at <= *reached)) break;
    reached = now_at;
  }
  ASSERT_TRUE(finished) << "cat neither finished nor moved on for a minute:\n" << screen_text(*pane_);

  // The lines above "cat-done" are the file's last ones, in order.
  const std::string screen = screen_text(*pane_);
  const auto done = screen.find("cat-done\n");
  std::string expected;
  char line[80];
  for (std::size_t i = lines - 5; i < lines; ++i) {
    std::snprintf(line, sizeof line, "line %07zu of the big file, some text to fill it\n", i);
    expected += line;
  }
  EXPECT_EQ(screen.substr(done - expected.size(), expected.size()), expected) << screen;
  // And the window shows them: the last seven rows, the prompt among them.
  expect_golden([&] { return grab_cells(0, 17, 60, 7); }, "cat-last-lines");

  // Painted along the way, but never two frames closer than 1/30 s, less a
  // little for the timer's granularity.
  const auto& stats = window()->frame_stats();
  EXPECT_GT(stats.frames_total, frames_before + 1);
  ASSERT_TRUE(stats.shortest_gap.has_value());
  EXPECT_GE(*stats.shortest_gap, 30ms) << "frames came faster than max_fps";
}

TEST_F(DesktopWindowTest, AWindowSwitchedToAnotherMuxWindowShowsItsPane) {
  open_window();
  ASSERT_TRUE(screen_shows(*pane_, kPromptText));
  auto command = pty::CommandBuilder::from_argv({"bash", "--norc", "--noprofile"});
  command.env("PS1", "other$ ");
  mux::WindowId other;
  std::shared_ptr<mux::Pane> other_pane;
  {
    auto builder = mux_->new_empty_window();
    other = builder.window_id;
    auto tab = run(local_->spawn(mux::TerminalSize{10, 40, 0, 0, 96}, std::move(command),
                                 std::nullopt, other));
    ASSERT_TRUE(tab.has_value()) << tab.error().to_string();
    other_pane = (*tab)->get_active_pane();
  }
  window()->window()->notify(TermWindowNotif{TermWindowNotif::SwitchToMuxWindow{other}});
  ASSERT_TRUE(turn_until([&] { return window()->mux_window_id() == other; }));
  // The other window's tab takes this window's size, and its output paints.
  const auto size = window()->geometry().terminal_size;
  EXPECT_TRUE(turn_until([&] {
    const auto d = other_pane->get_dimensions();
    return d.cols == size.cols && d.viewport_rows == size.rows;
  }));
  EXPECT_TRUE(window()->pane_is_visible(other_pane->pane_id()));
  EXPECT_FALSE(window()->pane_is_visible(pane_->pane_id()));
}

TEST_F(DesktopWindowTest, OutputOfAHiddenTabPaintsNothing) {
  open_window();
  ASSERT_TRUE(screen_shows(*pane_, kPromptText));
  auto command = pty::CommandBuilder::from_argv({"bash", "--norc", "--noprofile"});
  command.env("PS1", std::string(kPrompt));
  auto second = run(local_->spawn(mux::TerminalSize{24, 80, 0, 0, 96}, std::move(command),
                                  std::nullopt, mux_window_));
  ASSERT_TRUE(second.has_value()) << second.error().to_string();
  auto shown = (*second)->get_active_pane();
  if (auto window = mux_->get_window_mut(mux_window_)) (*window)->save_and_then_set_active(1);
  ASSERT_EQ(mux_->get_active_tab_for_window(mux_window_), *second);
  ASSERT_TRUE(screen_shows(*shown, kPromptText));
  ASSERT_TRUE(turn_until([&] { return window()->output_stats().handled_by_pane.count(shown->pane_id()) > 0; }));

  // The first tab is hidden now: its output reaches the window and paints nothing.
  const auto before = window()->output_stats();
  const auto hidden_seen = before.handled_by_pane.count(pane_->pane_id())
                               ? before.handled_by_pane.at(pane_->pane_id())
                               : 0;
  ASSERT_TRUE(pane_->write_input("echo hidden-output\r").has_value());
  ASSERT_TRUE(screen_shows(*pane_, "hidden-output\n"));
  ASSERT_TRUE(turn_until([&] {
    const auto& by_pane = window()->output_stats().handled_by_pane;
    auto it = by_pane.find(pane_->pane_id());
    return it != by_pane.end() && it->second > hidden_seen;
  })) << "the hidden pane's output never reached the window";
  EXPECT_EQ(window()->output_stats().repainted, before.repainted);
  EXPECT_FALSE(window()->pane_is_visible(pane_->pane_id()));

  // Output of the shown tab repaints.
  ASSERT_TRUE(shown->write_input("echo shown-output\r").has_value());
  EXPECT_TRUE(turn_until([&] { return window()->output_stats().repainted > before.repainted; }));
  EXPECT_TRUE(window()->pane_is_visible(shown->pane_id()));
}

}  // namespace
}  // namespace gui::term_window::testing

namespace gui::term_window::testing {
namespace {

// Mesa finds no driver, so the window's OpenGL context cannot be made: the
// creation fails and takes its half-made window off the screen.
class WithoutOpenGlTest : public DesktopWindowTest {
 protected:
  void SetUp() override {
    setenv("LIBGL_DRIVERS_PATH", "/nonexistent-driver-dir", 1);
    setenv("GALLIUM_DRIVER", "nonexistent", 1);
    DesktopWindowTest::SetUp();
  }
  void TearDown() override {
    DesktopWindowTest::TearDown();
    unsetenv("LIBGL_DRIVERS_PATH");
    unsetenv("GALLIUM_DRIVER");
  }
};

std::size_t mapped_top_level_windows(xcb_connection_t* peer) {
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(peer)).data->root;
  auto* tree = xcb_query_tree_reply(peer, xcb_query_tree(peer, root), nullptr);
  if (tree == nullptr) return 0;
  std::size_t mapped = 0;
  const xcb_window_t* children = xcb_query_tree_children(tree);
  for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
    auto* a = xcb_get_window_attributes_reply(peer, xcb_get_window_attributes(peer, children[i]),
                                              nullptr);
    if (a && a->map_state == XCB_MAP_STATE_VIEWABLE) ++mapped;
    std::free(a);
  }
  std::free(tree);
  return mapped;
}

TEST_F(WithoutOpenGlTest, AFailedCreationLeavesNoWindowBehind) {
  const std::size_t before = mapped_top_level_windows(peer_);
  auto command = pty::CommandBuilder::from_argv({"bash", "--norc", "--noprofile"});
  {
    auto builder = mux_->new_empty_window();
    mux_window_ = builder.window_id;
    auto tab = run(local_->spawn(mux::TerminalSize{24, 80, 0, 0, 96}, std::move(command),
                                 std::nullopt, mux_window_));
    ASSERT_TRUE(tab.has_value()) << tab.error().to_string();
  }
  auto created = run(TermWindow::new_window(mux_window_));
  ASSERT_FALSE(created.has_value()) << "OpenGL was available after all";
  EXPECT_TRUE(turn_until([&] { return mapped_top_level_windows(peer_) <= before; }))
      << "a window of the failed creation is still mapped; the error was "
      << created.error().to_string();
}

}  // namespace
}  // namespace gui::term_window::testing
