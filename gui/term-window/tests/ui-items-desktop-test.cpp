// The window's UI items on a real desktop, driven with xdotool: a split
// divider dragged moves the split and both panes' programs see their new
// sizes; the scroll bar is drawn, a click above its thumb pages back and a
// drag of the thumb scrolls; the visual bell flashes the pane; the empty tab
// bar moves the window, and with the window buttons in the bar a double
// click maximizes and restores it. The window's pixels go to the build's goldens/
// folder (ui-items-*.ppm) for a person to look at.

#include <xcb/xcb.h>

#include <array>

#include "gui/term-window/tests/desktop-input-fixture.h"
#include "metrics/capturing-recorder.h"

namespace gui::term_window::testing {
namespace {

using ui_items::UIItem;
using ui_items::UIItemType;

class UiItemsDesktopTest : public DesktopInputTest {
 protected:
  void adjust_desktop(test_support::X11DesktopOptions& options) const override {
    options.window_manager_config = std::string(kQuietWindowManager);
  }
  // The derived fixtures' fields are spliced in just before the closing brace. The text before
  // them ends in a comma, which Lua also accepts when nothing follows, so an empty addition still
  // gives a valid table. Each addition must be whole table fields.
  std::string config_script() const override {
    return "return { enable_tab_bar = true, use_fancy_tab_bar = false,\n"
           "  hide_tab_bar_if_only_one_tab = false, font_size = 12.0, dpi = 96.0, max_fps = 30,\n"
           "  cursor_blink_rate = 0, automatically_reload_config = false,\n"
           "  default_prog = { 'bash', '--norc', '--noprofile' },\n"
           "  set_environment_variables = { PS1 = 'test$ ' },\n" +
           extra_config() + "}\n";
  }
  virtual std::string extra_config() const { return ""; }

  // The first item of the last frame of `kind`, once one is drawn.
  std::optional<UIItem> item_of(UIItemType::Kind kind) {
    // Waits only until some item of the kind exists, not until it has moved to a new place; a
    // caller that expects a move has to check the position itself. The item is copied, so it
    // outlives the frame it came from. After 30 s without one the result is empty and the caller
    // decides whether that is a failure.
    std::optional<UIItem> found;
    turn_until([&] {
      for (const UIItem& i : window()->tab_bar().ui_items()) {
        if (i.item_type.kind == kind) {
          found = i;
          break;
        }
      }
      return found.has_value();
    }, 30s);
    return found;
  }

  // The coordinates count from the window's own top left corner, as the UI items' do, so an item's
  // x and y can be passed on without knowing where the window is on the screen.
  void pointer_to(std::int64_t x, std::int64_t y) {
    xdotool({"mousemove", "--window", std::to_string(xid()), std::to_string(x), std::to_string(y)});
  }

  // x of the left edge of column `col` of the window's cells, a third in.
  std::int64_t column_x(std::size_t col) {
    // With a left padding of 10 and cells 9 wide, column 3 gives 10 + 27 + 3 = 40. Being a third
    // of a cell in keeps the point off the boundary with the column before.
    const auto& g = window()->geometry();
    const auto cw = static_cast<std::int64_t>(g.metrics.cell_size.width);
    return static_cast<std::int64_t>(g.padding.left) + static_cast<std::int64_t>(col) * cw + cw / 3;
  }

  std::array<int, 3> pixel(std::size_t x, std::size_t y) {
    // A grab that brought back no pixel yields -1 in each channel, below every real value, so a
    // check for a lit or coloured pixel does not pass on it.
    const Pixels p = grab(x, y, 1, 1);
    if (p.rgb.size() < 3) return {-1, -1, -1};
    return {p.rgb[0], p.rgb[1], p.rgb[2]};
  }

  void screenshot(const std::string& name) { keep_window_for_review("ui-items-" + name); }

  // The window's requests to the window manager to move it.
  static std::size_t move_requests() {
    // Counts over all the records captured so far, so a caller must compare with an earlier count
    // and not with zero. In the EWMH protocol direction 8 is a move with the pointer, while 0 to 7
    // are resizes from an edge or corner.
    std::size_t n = 0;
    for (const auto& record : test_support::CaptureLogger::instance().records()) {
      if (record.message.starts_with("net_wm_moveresize") &&
          record.message.find("direction=8") != std::string::npos) {
        ++n;
      }
    }
    return n;
  }
  // A press on the empty tab bar as a hand makes it: the button is still
  // down when the window manager hears that the window wants to be moved.
  void press_on_bar() {
    // The count is taken before the press, or a request logged at once would already be in it and
    // the wait would never end. The button is still down on return and the caller has to release
    // it. A failed assertion leaves only this helper, not the calling test.
    const std::size_t before = move_requests();
    xdotool({"mousedown", "1"});
    ASSERT_TRUE(turn_until([&] { return move_requests() > before; }, 30s))
        << "the window did not ask the window manager to move it\n" << recent_logs();
  }

  // `stty size` as the program in `pane` reads it.
  bool stty_size_shows(mux::Pane& pane, std::size_t rows, std::size_t cols) {
    // stty prints rows before columns, as in "24 80". The screen is cleared first so that the
    // answer to an earlier call cannot be taken for this one.
    const std::string want = fmt::format("{} {}\n", rows, cols);
    EXPECT_TRUE(pane.write_input("clear; stty size\r").has_value());
    return screen_shows(pane, want, 30s);
  }
};

class SplitDragTest : public UiItemsDesktopTest {
 protected:
  // Pure red is what the test's `is_red` looks for; the divider could not be told from other
  // pixels in a colour closer to the text or the background.
  std::string extra_config() const override { return "colors = { split = '#ff0000' },\n"; }
};

TEST_F(SplitDragTest, DraggingTheDividerMovesTheSplitAndBothProgramsSeeTheirNewSize) {
  open_focused_window();
  auto tab = mux_->get_active_tab_for_window(mux_window_);
  ASSERT_NE(tab, nullptr);
  (void)window()->perform_key_assignment(
      pane_, config::KeyAssignment(config::KeyAssignment::Kind::SplitHorizontal, config::SpawnCommand{}));
  // The new pane's arrival is waited for, and only then is it safe to take index 1 from the list.
  ASSERT_TRUE(turn_until([&] { return tab->iter_panes().size() == 2; })) << "no split";
  auto right = tab->iter_panes()[1].pane;
  ASSERT_TRUE(screen_shows(*right, kPromptText)) << screen_text(*right);
  // The divider's column equals the width of the left pane, since columns count from 0. With the
  // divider in column 40, the left pane fills columns 0 to 39, and after the drag it is 30 wide.
  const std::size_t before = tab->iter_splits().at(0).left;

  const auto divider = item_of(UIItemType::Kind::Split);
  ASSERT_TRUE(divider) << "no divider item drawn\n" << recent_logs();
  EXPECT_EQ(divider->item_type.split.left, before);

  // The divider runs from the tab bar's bottom edge to the window's bottom
  // edge, in its colour.
  const auto& g = window()->geometry();
  const std::size_t line_x = divider->x + divider->width / 2;
  const auto is_red = [](std::array<int, 3> c) { return c[0] > 200 && c[1] < 60 && c[2] < 60; };
  // Only this first look waits for a frame that shows the divider. The look at the bottom edge
  // then reads the same settled window; its last pixel row is the height less one.
  EXPECT_TRUE(turn_until([&] { return is_red(pixel(line_x, g.tab_bar_height)); }, 30s))
      << "the divider does not reach the tab bar";
  EXPECT_TRUE(is_red(pixel(line_x, g.dimensions.pixel_height - 1)))
      << "the divider does not reach the window's bottom edge";
  screenshot("split-before");

  // A drag of ten columns to the left, in two moves.
  const std::int64_t y = divider->y + 3 * static_cast<std::int64_t>(g.metrics.cell_size.height);
  // The press lands in the middle of the divider's width and three cells below its top end.
  pointer_to(divider->x + divider->width / 2, y);
  xdotool({"mousedown", "1"});
  // With the divider at column 40 the pointer goes to column 36 and then 30, so the drag has to
  // follow more than one motion event and end at the last.
  pointer_to(column_x(before - 4), y);
  pointer_to(column_x(before - 10), y);
  xdotool({"mouseup", "1"});
  EXPECT_TRUE(turn_until([&] { return tab->iter_splits().at(0).left == before - 10; }))
      << "the divider is at column " << tab->iter_splits().at(0).left << ", was " << before;
  // The pointer crosses the left pane with the button down, which over text would normally select.
  // No range in either pane shows that the divider kept the drag to itself.
  EXPECT_FALSE(window()->selection(pane_->pane_id()).range) << "the drag selected text";
  EXPECT_FALSE(window()->selection(right->pane_id()).range) << "the drag selected text";

  const auto panes = tab->iter_panes();
  ASSERT_EQ(panes.size(), 2u);
  EXPECT_EQ(panes[0].width, before - 10);
  // The multiplexer's own widths were checked above. Asking stty in each pane shows that the new
  // size also reached the terminal device that the program reads.
  EXPECT_TRUE(stty_size_shows(*panes[0].pane, panes[0].height, panes[0].width)) << screen_text(*panes[0].pane);
  EXPECT_TRUE(stty_size_shows(*panes[1].pane, panes[1].height, panes[1].width)) << screen_text(*panes[1].pane);
  const auto moved = item_of(UIItemType::Kind::Split);
  ASSERT_TRUE(moved);
  EXPECT_TRUE(turn_until([&] { return is_red(pixel(moved->x + moved->width / 2, g.tab_bar_height + 5)); }, 30s))
      << "the divider is not drawn at its new place";
  screenshot("split-after");
}

class ScrollBarTest : public UiItemsDesktopTest {
 protected:
  std::string extra_config() const override {
    return "enable_scroll_bar = true,\n";
  }
};

TEST_F(ScrollBarTest, TheThumbIsDrawnAndItsTrackAndDragsScrollThePane) {
  open_focused_window();
  // 300 lines are far more than the window holds, so there is scrollback for the thumb to move
  // through.
  ASSERT_TRUE(pane_->write_input("seq 1 300\r").has_value());
  ASSERT_TRUE(screen_shows(*pane_, "300\n")) << screen_text(*pane_);
  // The thumb moves to the bottom as the output scrolls.
  std::optional<UIItem> thumb;
  // The first thumb found may belong to a frame painted before the output had scrolled. Looking
  // again until the track above is taller than the thumb gives a thumb low down, with room above
  // it for the click.
  ASSERT_TRUE(turn_until([&] {
    thumb = item_of(UIItemType::Kind::ScrollThumb);
    const auto above = item_of(UIItemType::Kind::AboveScrollThumb);
    return thumb && above && above->height > thumb->height;
  })) << "no scroll thumb low in its track\n" << recent_logs();
  // The pane's palette draws the thumb in #222222 over the black pane.
  const auto is_thumb = [](std::array<int, 3> c) {
    // 0x22 is 34, so each channel may lie between 27 and 41. The black of the pane is well outside
    // that.
    return std::abs(c[0] - 0x22) < 8 && std::abs(c[1] - 0x22) < 8 && std::abs(c[2] - 0x22) < 8;
  };
  EXPECT_TRUE(turn_until([&] {
    return is_thumb(pixel(thumb->x + thumb->width / 2, thumb->y + thumb->height / 2));
  }, 30s)) << "the thumb is not drawn";
  screenshot("scroll-bar-bottom");

  // A click above the thumb pages back one screen.
  const auto dims = pane_->get_dimensions();
  // Five pixels above the thumb is still inside the track, as the wait above made sure. `dims` was
  // read before the click and stays the reference for both scroll checks below.
  pointer_to(thumb->x + thumb->width / 2, thumb->y - 5);
  xdotool({"click", "1"});
  // The viewport is held as the row at its top. If the live screen starts at row 277 and shows 24
  // rows, one page back is row 253.
  EXPECT_TRUE(turn_until([&] {
    return window()->views().get_viewport(pane_->pane_id()) ==
           std::optional(dims.physical_top - static_cast<mux::StableRowIndex>(dims.viewport_rows));
  })) << "the click did not page back";

  // Dragging the thumb to the top of its track shows the oldest rows.
  const auto paged = item_of(UIItemType::Kind::ScrollThumb);
  ASSERT_TRUE(paged);
  // Paging moved the thumb, so the press uses the place looked up after it, two pixels below the
  // thumb's upper edge.
  pointer_to(paged->x + paged->width / 2, paged->y + 2);
  xdotool({"mousedown", "1"});
  pointer_to(paged->x + paged->width / 2, paged->y / 2);
  // The top edge of the window lies beyond the track, so the drag overshoots on purpose of
  // reaching the limit: the viewport must stop at the oldest row kept and not before.
  pointer_to(paged->x + paged->width / 2, 0);
  xdotool({"mouseup", "1"});
  EXPECT_TRUE(turn_until([&] {
    return window()->views().get_viewport(pane_->pane_id()) == std::optional(dims.scrollback_top);
  })) << "the drag did not scroll to the top";
  EXPECT_FALSE(window()->selection(pane_->pane_id()).range) << "the drag selected text";
  const auto top = item_of(UIItemType::Kind::ScrollThumb);
  ASSERT_TRUE(top);
  EXPECT_TRUE(turn_until([&] {
    return is_thumb(pixel(top->x + top->width / 2, top->y + top->height / 2));
  }, 30s)) << "the thumb is not drawn at the top";
  screenshot("scroll-bar-top");
}

class VisualBellTest : public UiItemsDesktopTest {
 protected:
  std::string extra_config() const override {
    // With no fade in, the flash starts at full strength, and the fade out of three seconds leaves
    // time for several looks at the pixel while it is still blue.
    return "visual_bell = { fade_in_duration_ms = 0, fade_out_duration_ms = 3000 },\n"
           "colors = { visual_bell = '#0000ff', background = '#000000' },\n";
  }
};

TEST_F(VisualBellTest, TheBellFlashesThePaneAndFadesAway) {
  open_focused_window();
  const auto& g = window()->geometry();
  // A cell far from any text.
  const std::size_t x = g.padding.left + 60 * static_cast<std::size_t>(g.metrics.cell_size.width);
  // Column 60 and row 20 lie within the 80 by 24 cells, while the prompt and the command stay in
  // the first rows.
  const std::size_t y = g.padding.top + g.tab_bar_height + 20 * static_cast<std::size_t>(g.metrics.cell_size.height);
  EXPECT_LT(pixel(x, y)[2], 40) << "the pane is not black before the bell";
  ASSERT_TRUE(pane_->write_input("printf '\\a'\r").has_value());
  // Declared outside the wait so that the failure message can show the last colour read.
  std::array<int, 3> seen{};
  EXPECT_TRUE(turn_until([&] {
    seen = pixel(x, y);
    // Blue has to be high while red stays low, so grey or white text at this place would not count
    // as the flash.
    return seen[2] > 80 && seen[0] < 60;
  }, 30s)) << "no flash: " << seen[0] << "," << seen[1] << "," << seen[2];
  screenshot("visual-bell");
  EXPECT_TRUE(turn_until([&] { return pixel(x, y)[2] < 20; }, 30s)) << "the flash did not fade";
}

class WindowDragTest : public UiItemsDesktopTest {};

TEST_F(WindowDragTest, DraggingTheEmptyTabBarMovesTheWindow) {
  open_focused_window();
  // The loop runs on to the last matching item, and the copy is kept for the whole test. Its
  // position is relative to the window, so it stays right while the window moves.
  const auto empty = [&] {
    std::optional<UIItem> found;
    turn_until([&] {
      for (const UIItem& i : window()->tab_bar().ui_items()) {
        // The retro bar's right status fills the space right of the tabs.
        if (i.item_type == UIItemType::tab_bar_item(ui_items::TabBarItem::right_status())) found = i;
      }
      return found.has_value();
    }, 30s);
    return found;
  }();
  ASSERT_TRUE(empty) << "no empty tab bar area";
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(peer_)).data->root;
  // A window manager may put the window inside a frame of its own, and then the window's geometry
  // gives its place in that frame only. Translating its origin to the root window gives the place
  // on the screen. Without a reply the result is -1, -1.
  auto where = [&] {
    auto* reply = xcb_translate_coordinates_reply(
        peer_, xcb_translate_coordinates(peer_, xid(), root, 0, 0), nullptr);
    std::pair<int, int> at{-1, -1};
    if (reply != nullptr) at = {reply->dst_x, reply->dst_y};
    std::free(reply);
    return at;
  };
  const auto start = where();
  const std::int64_t x = empty->x + empty->width - 20;
  const std::int64_t y = empty->y + empty->height / 2;
  pointer_to(x, y);
  press_on_bar();
  // The moves are relative because the window travels with the pointer: coordinates counted from
  // the window would shift under the drag. They must come after the move request, which
  // `press_on_bar` waits for.
  xdotool({"mousemove_relative", "--", "40", "30"});
  xdotool({"mousemove_relative", "--", "40", "30"});
  xdotool({"mouseup", "1"});
  std::pair<int, int> now;
  EXPECT_TRUE(turn_until([&] {
    now = where();
    // The pointer went 80 pixels right and 60 down in all; 20 pixels of slack are allowed in each
    // direction.
    return now.first >= start.first + 60 && now.second >= start.second + 40;
  }, 30s)) << "the window went from " << start.first << "," << start.second << " to " << now.first
           << "," << now.second << "\n" << recent_logs();
}

class IntegratedButtonsTest : public UiItemsDesktopTest {
 protected:
  std::string extra_config() const override {
    return "window_decorations = 'INTEGRATED_BUTTONS|RESIZE',\n";
  }
};

TEST_F(IntegratedButtonsTest, ADoubleClickOnTheEmptyTabBarMaximizesTheWindowAndAnotherRestoresIt) {
  open_focused_window();
  std::optional<UIItem> empty;
  // The old item is cleared first, so a frame without an empty area gives false and not the area
  // of an earlier frame. It is called again after maximizing because the area's centre is
  // elsewhere then.
  const auto find_empty = [&] {
    empty.reset();
    for (const UIItem& i : window()->tab_bar().ui_items()) {
      if (i.item_type == UIItemType::tab_bar_item(ui_items::TabBarItem::right_status())) empty = i;
    }
    return empty.has_value();
  };
  ASSERT_TRUE(turn_until(find_empty, 30s)) << "no empty tab bar area";
  // The clicks go to the window as the window layer hands them on: with
  // XTEST the button would be up again before the window manager hears of
  // the move each press asks for, and the move would take the next click.
  const auto double_click = [&] {
    // `empty` must hold an item here, so a successful `find_empty` has to come first. Both clicks
    // use the same point and follow each other without a turn of the loop between them. A failed
    // assertion ends the lambda only.
    window::MouseEvent e;
    e.coords = {static_cast<std::int32_t>(empty->x + empty->width / 2),
                static_cast<std::int32_t>(empty->y + empty->height / 2)};
    const window::NativeWindow native = *window()->window();
    for (int i = 0; i < 2; ++i) {
      e.kind = window::MouseEventKind::press(window::MousePress::Left);
      ASSERT_TRUE(window()->dispatch_window_event(e, native).has_value());
      e.kind = window::MouseEventKind::release(window::MousePress::Left);
      ASSERT_TRUE(window()->dispatch_window_event(e, native).has_value());
    }
  };
  const auto maximized = [&] { return window()->window_state().intersects(window::WindowState::MAXIMIZED); };
  ASSERT_FALSE(maximized());
  double_click();
  EXPECT_TRUE(turn_until(maximized, 30s)) << "not maximized\n" << recent_logs();
  // The maximized state alone is not enough, since the items belong to the last frame painted.
  // Waiting until the area reaches past pixel 820 makes the second double click aim by the new
  // layout.
  ASSERT_TRUE(turn_until([&] { return find_empty() && empty->x + empty->width > 820; }, 30s))
      << "the bar did not grow with the window";
  double_click();
  EXPECT_TRUE(turn_until([&] { return !maximized(); }, 30s)) << "not restored\n" << recent_logs();
}

class WindowBorderTest : public UiItemsDesktopTest {
 protected:
  std::string extra_config() const override {
    // The four widths all differ, so a mix-up shows in the pixels: with left and right exchanged,
    // the cells would start two pixels further right than the cursor check expects.
    return "window_frame = { border_left_width = '4px', border_right_width = '6px',\n"
           "  border_top_height = '3px', border_bottom_height = '5px',\n"
           "  border_left_color = '#ff0000', border_right_color = '#ff0000',\n"
           "  border_top_color = '#00ff00', border_bottom_color = '#0000ff' },\n";
  }
};

TEST_F(WindowBorderTest, TheFrameWidthsWidenTheWindowAreDrawnAndMoveTheCells) {
  open_focused_window();
  const auto& g = window()->geometry();
  const auto cw = static_cast<std::size_t>(g.metrics.cell_size.width);
  const auto ch = static_cast<std::size_t>(g.metrics.cell_size.height);
  // The border is added around the cells and not taken from them. With cells 10 wide and 10 pixels
  // of padding on each side, the width is 20 + 800 + 10 = 830, and the grid stays at 80 by 24.
  EXPECT_EQ(g.dimensions.pixel_width, g.padding.left + g.padding.right + 80 * cw + 4 + 6);
  EXPECT_EQ(g.dimensions.pixel_height, g.padding.top + g.padding.bottom + 24 * ch + g.tab_bar_height + 3 + 5);
  EXPECT_EQ(g.terminal_size.cols, 80u);
  EXPECT_EQ(g.terminal_size.rows, 24u);

  const std::size_t w = g.dimensions.pixel_width;
  const std::size_t h = g.dimensions.pixel_height;
  const auto near = [](std::array<int, 3> c, std::array<int, 3> want) {
    return std::abs(c[0] - want[0]) < 16 && std::abs(c[1] - want[1]) < 16 && std::abs(c[2] - want[2]) < 16;
  };
  EXPECT_TRUE(turn_until([&] { return near(pixel(1, h / 2), {255, 0, 0}); }, 30s)) << "no left border";
  // The right border covers the last six pixel columns, w - 6 to w - 1, and the bottom one the
  // rows h - 5 to h - 1, so w - 3 and h - 3 fall inside them. The top border covers rows 0 to 2,
  // which puts row 4 just past it.
  EXPECT_TRUE(near(pixel(w - 3, h / 2), {255, 0, 0})) << "no right border";
  EXPECT_TRUE(near(pixel(w / 2, 1), {0, 255, 0})) << "no top border";
  EXPECT_TRUE(near(pixel(w / 2, h - 3), {0, 0, 255})) << "no bottom border";
  EXPECT_FALSE(near(pixel(w / 2, 4), {0, 255, 0})) << "the top border is too wide";

  // The cursor after "test$ " sits in column 6 of the cells inside the border.
  const std::size_t x = 4 + g.padding.left + 6 * cw + cw / 2;
  const std::size_t y = 3 + g.tab_bar_height + g.padding.top + ch / 2;
  const auto lit = [&](std::size_t px) {
    const auto c = pixel(px, y);
    return c[0] + c[1] + c[2] > 200;
  };
  // The cell to the right must be dark, and so must the pixel two to the left of the cursor's
  // cell, which is in the blank after "$". Together they pin down where the cells start: ignoring
  // the left border of 4 would light that left pixel.
  EXPECT_TRUE(turn_until([&] { return lit(x) && !lit(x + cw) && !lit(x - cw / 2 - 2); }, 30s))
      << "no cursor at " << x << "," << y;
  screenshot("window-border");
}

class WebGpuRequestTest : public UiItemsDesktopTest {
 protected:
  std::string extra_config() const override { return "front_end = 'WebGpu',\n"; }
};

TEST_F(WebGpuRequestTest, EveryWindowShowsTheIconAndTheMissingWebGpuIsToldOnce) {
  open_window();
  mux::WindowId second_window = 0;
  {
    auto builder = mux_->new_empty_window();
    second_window = builder.window_id;
    auto command = pty::CommandBuilder::from_argv({"bash", "--norc", "--noprofile"});
    auto tab = run(local_->spawn(mux::TerminalSize{24, 80, 0, 0, 96}, std::move(command),
                                 std::nullopt, second_window));
    ASSERT_TRUE(tab.has_value()) << tab.error().to_string();
  }
  auto second = run(TermWindow::new_window(second_window));
  ASSERT_TRUE(second.has_value()) << second.error().to_string();
  auto second_box = second->lock();
  ASSERT_NE(second_box, nullptr);

  // Counted only after both windows exist, so a warning given once for each window would make it
  // 2.
  std::size_t warnings = 0;
  for (const auto& record : test_support::CaptureLogger::instance().records()) {
    if (record.message.find("WebGPU is not available") != std::string::npos) ++warnings;
  }
  EXPECT_EQ(warnings, 1u);

  // _NET_WM_ICON: width, height, then the pixels.
  const auto icon_size = [&](xcb_window_t id) {
    auto* atom = xcb_intern_atom_reply(peer_, xcb_intern_atom(peer_, 0, 12, "_NET_WM_ICON"), nullptr);
    std::vector<std::uint32_t> values;
    if (atom == nullptr) return values;
    // Only the first two 32-bit values are fetched; `bytes_after` tells how much more the property
    // holds. The value's length is in bytes, hence the division by 4.
    auto* reply = xcb_get_property_reply(
        peer_, xcb_get_property(peer_, 0, id, atom->atom, XCB_ATOM_CARDINAL, 0, 2), nullptr);
    if (reply != nullptr) {
      const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
      values.assign(data, data + xcb_get_property_value_length(reply) / 4);
      values.push_back(reply->bytes_after);
    }
    std::free(reply);
    std::free(atom);
    return values;
  };
  // An icon of 128 by 128 has 16384 pixels of 4 bytes, so 65536 bytes remain after the width and
  // height. A window without the property gives another list, and the wait goes on.
  const std::vector<std::uint32_t> want{128, 128, 128 * 128 * 4};
  std::vector<std::uint32_t> got;
  EXPECT_TRUE(turn_until([&] { return (got = icon_size(xid())) == want; }, 30s));
  const auto second_id = static_cast<xcb_window_t>(second_box->borrow()->window()->id());
  EXPECT_TRUE(turn_until([&] { return (got = icon_size(second_id)) == want; }, 30s));
  second_box->borrow()->window()->close();
}

TEST_F(UiItemsDesktopTest, TheWheelOverTheTabBarStepsThroughTheTabs) {
  open_focused_window();
  xdotool({"key", "ctrl+shift+t"});
  ASSERT_TRUE(turn_until([&] { return (*mux_->get_window(mux_window_))->tabs().size() == 2; }))
      << "no second tab";
  // The window's guard is held only for the look.
  const auto active = [&] { return (*mux_->get_window(mux_window_))->get_active_idx(); };
  // The new tab has to be the active one before the wheel turns, or the step down would not be the
  // one that wraps from the last tab to the first.
  ASSERT_TRUE(turn_until([&] { return active() == 1; }));
  const auto bar = item_of(UIItemType::Kind::TabBar);
  ASSERT_TRUE(bar);
  pointer_to(bar->x + 2, bar->y + bar->height / 2);
  // Button 5 turns the wheel down: the next tab, wrapping to the first.
  xdotool({"click", "5"});
  EXPECT_TRUE(turn_until([&] { return active() == 0; })) << "the wheel did not step to the next tab";
  xdotool({"click", "4"});
  EXPECT_TRUE(turn_until([&] { return active() == 1; })) << "the wheel did not step back";
}

class WheelOffTest : public UiItemsDesktopTest {
 protected:
  std::string extra_config() const override { return "mouse_wheel_scrolls_tabs = false,\n"; }
};

TEST_F(WheelOffTest, WithoutTheOptionTheWheelOverTheTabBarLeavesTheTabs) {
  open_focused_window();
  xdotool({"key", "ctrl+shift+t"});
  ASSERT_TRUE(turn_until([&] { return (*mux_->get_window(mux_window_))->tabs().size() == 2; }));
  const auto active = [&] { return (*mux_->get_window(mux_window_))->get_active_idx(); };
  ASSERT_TRUE(turn_until([&] { return active() == 1; }));
  const auto bar = item_of(UIItemType::Kind::TabBar);
  ASSERT_TRUE(bar);
  pointer_to(bar->x + 2, bar->y + bar->height / 2);
  xdotool({"click", "5"});
  // A key typed after the wheel: once its echo shows, the wheel was handled.
  auto pane = mux_->get_active_tab_for_window(mux_window_)->get_active_pane();
  // This is the second tab's pane, not `pane_`, since typed keys go to the active tab. Its prompt
  // is awaited so that its shell is ready to echo them.
  ASSERT_TRUE(screen_shows(*pane, kPromptText));
  xdotool({"type", "done"});
  ASSERT_TRUE(screen_shows(*pane, "done"));
  EXPECT_EQ(active(), 1u);
}

class CursorBlinkTest : public UiItemsDesktopTest {
 protected:
  std::string config_script() const override {
    // This replaces the whole script, so `extra_config` plays no part. The tab bar is off, which
    // is why `lit` adds no bar height to y. Constant easing switches the cursor between on and off
    // without shades in between, so one brightness limit is enough.
    return "return { enable_tab_bar = false, font_size = 12.0, dpi = 96.0, max_fps = 30,\n"
           "  cursor_blink_rate = 4000, default_cursor_style = 'BlinkingBlock',\n"
           "  cursor_blink_ease_in = 'Constant', cursor_blink_ease_out = 'Constant',\n"
           "  animation_fps = 30, automatically_reload_config = false }\n";
  }
};

TEST_F(CursorBlinkTest, TheBlinkStartsAgainWhenTheCursorMoves) {
  open_focused_window();
  const auto& g = window()->geometry();
  const auto cw = static_cast<std::size_t>(g.metrics.cell_size.width);
  const auto ch = static_cast<std::size_t>(g.metrics.cell_size.height);
  const auto lit = [&](std::size_t col) {
    const auto c = pixel(g.padding.left + col * cw + cw / 2, g.padding.top + ch / 2);
    return c[0] + c[1] + c[2] > 200;
  };
  // The cursor after "test$ " blinks off for a while...
  ASSERT_TRUE(turn_until([&] { return lit(6); }, 30s)) << "the cursor never showed";
  // The key must be typed while the cursor is off; with the cursor still on, the check after it
  // would prove nothing.
  ASSERT_TRUE(turn_until([&] { return !lit(6); }, 30s)) << "the cursor never blinked off";
  // ... and a key that moves it shows it at once, for a whole half period.
  xdotool({"type", "x"});
  // The typed letter takes column 6 and the cursor moves to column 7, so from here on the other
  // column is watched.
  ASSERT_TRUE(screen_shows(*pane_, "test$ x"));
  EXPECT_TRUE(turn_until([&] { return lit(7); }, 1500ms)) << "the moved cursor stayed hidden";
}

class TranslucentWindowTest : public UiItemsDesktopTest {
 protected:
  std::string extra_config() const override {
    return "window_background_opacity = 0.5, colors = { background = '#ff0000' },\n";
  }
};

TEST_F(TranslucentWindowTest, OnlyThePanesFillATranslucentWindowAndTheQuadMapIsTimed) {
  // The recorder is in place before the window opens, so the quad map times of its frames go to
  // it. It is declared before the scope that uses it and so outlives it.
  auto recorder = std::make_shared<metrics::CapturingRecorder>();
  metrics::ScopedRecorder scope{recorder};
  open_focused_window();
  auto tab = mux_->get_active_tab_for_window(mux_window_);
  (void)window()->perform_key_assignment(
      pane_, config::KeyAssignment(config::KeyAssignment::Kind::SplitHorizontal, config::SpawnCommand{}));
  ASSERT_TRUE(turn_until([&] { return tab->iter_panes().size() == 2; })) << "no split";
  // Two panes: the window's own (red) background would show through the
  // first pane's black one (that pane's terminal keeps the built-in
  // colours), had the window been filled first.
  const auto& g = window()->geometry();
  const std::size_t y = g.dimensions.pixel_height - 6;
  // The padding is left out, so the samples end a little before the divider. For 39 columns of 10
  // pixels the limit is 390 and x runs 2, 39, 76 and so on to 372.
  const std::size_t left_width = tab->iter_panes()[0].width * static_cast<std::size_t>(g.metrics.cell_size.width);
  std::array<int, 3> seen{};
  const auto red_free = [&] {
    for (std::size_t x = 2; x < left_width; x += 37) {
      seen = pixel(x, y);
      // Red filled in at half opacity would be far above 20. The first sample over the limit ends
      // the search and stays in `seen` for the message.
      if (seen[0] > 20) return false;
    }
    return true;
  };
  ASSERT_TRUE(turn_until([&] { return tab->iter_splits().size() == 1 && window()->frame_stats().frames_total > 3; }));
  // The condition never holds, so this just runs the event loop for 300 ms and lets a frame with
  // both panes reach the screen. The colour check after it looks once and does not wait.
  turn_until([] { return false; }, 300ms);
  EXPECT_TRUE(red_free()) << "the window's background shows: " << seen[0] << "," << seen[1] << "," << seen[2];
  screenshot("translucent");
  EXPECT_FALSE(recorder->histogram_samples("quad.map").empty());
}

}  // namespace
}  // namespace gui::term_window::testing
