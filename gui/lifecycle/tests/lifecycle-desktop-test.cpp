// A window that lives, on a real desktop: the window manager resizes it in
// steps while vim redraws at each size, a window too small for a row still
// gives its panes what fits, font steps grow the cells and the
// reset gives the very same cells back, the title follows the program in the
// foreground, OSC 2 titles the window (unless a
// "format-window-title" handler says otherwise), an "update-status" handler
// keeps setting the right status at its interval, and editing the
// configuration recolours the open window, survives a syntax error and
// recovers.

#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "gui/term-window/tests/desktop-window-fixture.h"
#include "mux/local/local-pane.h"
#include "mux/term-config/term-config.h"
#include "test-support/child-process.h"

namespace gui::term_window::testing {
namespace {

class LifecycleDesktopTest : public DesktopWindowTest {
 protected:
  // Panes that read their colours from the process's configuration, as the
  // program's panes do.
  void SetUp() override {
    DesktopWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    local_ = std::make_shared<mux::LocalDomain>(
        "configured", []() -> term::SharedTerminalConfiguration { return std::make_shared<mux::TermConfig>(); });
    mux_->add_domain(local_);
  }

  std::string config_script() const override {
    return script_.empty() ? DesktopWindowTest::config_script() : script_;
  }

  void open_focused_window() {
    open_window();
    ASSERT_TRUE(screen_shows(*pane_, kPromptText)) << screen_text(*pane_);
    ASSERT_TRUE(desktop_->wait_until_active(xid()).has_value());
    ASSERT_TRUE(turn_until([&] { return window()->focused(); })) << "the window never got focus";
  }

  void xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    auto done = test_support::run_child(args, desktop_->env());
    ASSERT_TRUE(done && done->exit_status == 0) << "xdotool failed: " << args[1];
  }

  std::string wm_name() {
    auto done = test_support::run_child({"xprop", "-id", std::to_string(xid()), "WM_NAME"},
                                        desktop_->env());
    return done ? done->out : std::string();
  }

  void rewrite_config(const std::string& script) {
    home_->write_script(script);
    config::state::reload();
  }

  // The colour of the pixel in the middle of cell (col, row).
  std::array<int, 3> cell_colour(std::size_t col, std::size_t row) {
    const Pixels p = grab_cells(col, row, 1, 1);
    const std::size_t i = (p.height / 2 * p.width + p.width / 2) * 3;
    if (p.rgb.size() < i + 3) return {-1, -1, -1};
    return {p.rgb[i], p.rgb[i + 1], p.rgb[i + 2]};
  }

  std::string script_;
};

constexpr const char* kBase =
    "enable_tab_bar = false, font_size = 12.0, dpi = 96.0, max_fps = 30, cursor_blink_rate = 0,\n"
    "  automatically_reload_config = false, window_padding = { left = 0, right = 0, top = 0, bottom = 0 },\n";

TEST_F(LifecycleDesktopTest, VimRedrawsAtEachSizeTheWindowManagerGives) {
  open_focused_window();
  ASSERT_TRUE(pane_->write_input("vim -u NONE -N +'set laststatus=2'\r").has_value());
  ASSERT_TRUE(screen_shows(*pane_, "[No Name]")) << screen_text(*pane_);
  const auto g = window()->geometry();
  const auto cell = g.metrics.cell_size;
  for (const auto& [cols, rows] : {std::pair{60, 20}, {70, 30}, {50, 12}}) {
    const auto w = std::to_string(g.padding.left + g.padding.right + cols * cell.width);
    const auto h = std::to_string(g.padding.top + g.padding.bottom + g.tab_bar_height + rows * cell.height);
    xdotool({"windowsize", std::to_string(xid()), w, h});
    ASSERT_TRUE(turn_until([&] {
      const auto size = pane_->get_dimensions();
      return size.cols == static_cast<std::size_t>(cols) &&
             size.viewport_rows == static_cast<std::size_t>(rows);
    })) << "the pane never became " << cols << "x" << rows;
    // vim's status line sits on the second row from the bottom at the new size.
    ASSERT_TRUE(turn_until([&] {
      const std::string text = screen_text(*pane_);
      std::vector<std::string> lines;
      for (std::size_t at = 0, nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1) {
        lines.push_back(text.substr(at, nl - at));
      }
      return lines.size() == static_cast<std::size_t>(rows) &&
             lines[static_cast<std::size_t>(rows) - 2].find("[No Name]") != std::string::npos;
    })) << "vim did not redraw at " << cols << "x" << rows << ":\n" << screen_text(*pane_);
  }
  ASSERT_TRUE(pane_->write_input("\x1b:q!\r").has_value());
}

// The logical lines of the pane's primary screen, scrollback first, wrapped
// rows joined and trailing blanks dropped.
std::vector<std::string> logical_lines(const mux::Pane& pane) {
  const auto* local = dynamic_cast<const mux::LocalPane*>(&pane);
  return local->with_terminal([](term::Terminal& t) {
    const term::Screen& screen = t.screen.primary();
    std::vector<std::string> out;
    std::string open;
    for (std::size_t i = 0; i < screen.line_count(); ++i) {
      const surface::Line& line = screen.line(i);
      open += line.as_str().view();
      if (line.last_cell_was_wrapped()) continue;
      while (!open.empty() && open.back() == ' ') open.pop_back();
      out.push_back(std::move(open));
      open.clear();
    }
    return out;
  });
}

// The window manager resizes the window between 58 and 98 columns while
// the output streams with short pauses into a full scrollback: no line
// loses its tail, none is glued to the next.
TEST_F(LifecycleDesktopTest, ResizesDuringOutputLoseNoText) {
  script_ = std::string("return { ") + kBase + " scrollback_lines = 3500 }\n";
  rewrite_config(script_);
  open_focused_window();
  const auto g = window()->geometry();
  const auto width_for = [&](std::size_t cols) {
    return std::to_string(g.padding.left + g.padding.right + cols * g.metrics.cell_size.width);
  };
  const std::string height = std::to_string(g.dimensions.pixel_height);
  constexpr int kLines = 20000;
  ASSERT_TRUE(
      pane_
          ->write_input(fmt::format(
              "clear; for ((n=1; n<={}; n++)); do echo \"line $n: the quick brown fox jumps over "
              "the lazy dog $n\"; ((n % 400)) || sleep 0.04; done; echo END-$((6*7))\r",
              kLines))
          .has_value());
  // The lines kept are whole and follow each other, but for the oldest,
  // whose first rows may have left the scrollback, and, while the output
  // goes on, the newest. Returns the number of the last whole line.
  const auto check_lines = [&](bool ended) {
    std::vector<std::string> lines = logical_lines(*pane_);
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    if (!ended && !lines.empty()) lines.pop_back();
    int expected = 0;  // the number of the next line, once the first was seen
    for (const std::string& line : lines) {
      if (!line.starts_with("line ")) {
        if (expected == 0) continue;
        EXPECT_TRUE(line.starts_with("END-42")) << "after line " << expected - 1 << ": " << line;
        break;
      }
      const int n = std::atoi(line.c_str() + 5);
      if (expected == 0) expected = n;
      EXPECT_EQ(line, fmt::format("line {}: the quick brown fox jumps over the lazy dog {}",
                                  expected, expected));
      if (::testing::Test::HasFailure()) break;
      ++expected;
    }
    return expected - 1;
  };
  bool narrow = true;
  int resizes = 0;
  bool ended = false;
  while (!ended) {
    ASSERT_LT(resizes, 2000) << "the output never ended:\n" << screen_text(*pane_);
    xdotool({"windowsize", std::to_string(xid()), width_for(narrow ? 58 : 98), height});
    narrow = !narrow;
    ++resizes;
    turn_until([] { return false; }, 120ms);
    ended = screen_text(*pane_).find("END-42") != std::string::npos;
    check_lines(ended);
    ASSERT_FALSE(HasFailure()) << "after " << resizes << " resizes";
  }
  EXPECT_GE(resizes, 10) << "too few resizes during the output to tell";
  EXPECT_EQ(check_lines(true), kLines);
}

TEST_F(LifecycleDesktopTest, UnchangedLinesStayInPlaceWhenTheWindowGrows) {
  open_focused_window();
  const Pixels prompt = grab_cells(0, 0, 6, 1);
  const auto g = window()->geometry();
  const std::size_t cols = g.terminal_size.cols + 20, rows = g.terminal_size.rows + 6;
  xdotool({"windowsize", std::to_string(xid()),
           std::to_string(g.padding.left + g.padding.right + cols * g.metrics.cell_size.width),
           std::to_string(g.padding.top + g.padding.bottom + rows * g.metrics.cell_size.height)});
  ASSERT_TRUE(turn_until([&] { return pane_->get_dimensions().cols == cols; }))
      << "the pane has " << pane_->get_dimensions().cols << " columns";
  // The frame covers the new size and the prompt's line, whose cached
  // quads were placed for the old size, is drawn where it was.
  Pixels again;
  EXPECT_TRUE(turn_until([&] {
    again = grab_cells(0, 0, 6, 1);
    return again.differing_pixels(prompt, 16) == 0;
  })) << again.differing_pixels(prompt, 16) << " pixels of the prompt moved";
}

TEST_F(LifecycleDesktopTest, AWindowTooSmallForARowGivesEveryPaneWhatFits) {
  open_focused_window();
  auto tab = mux_->get_active_tab_for_window(mux_window_);
  ASSERT_NE(tab, nullptr);
  // Sizes the window manager gives the window; the tab then holds what fits
  // (at least one cell), and no less than `least` cells each way.
  auto resize_and_check = [&](int width, int height, std::size_t least) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    xdotool({"windowsize", std::to_string(xid()), std::to_string(width), std::to_string(height)});
    ASSERT_TRUE(turn_until([&] {
      const auto& d = window()->geometry().dimensions;
      return d.pixel_width == static_cast<std::size_t>(width) &&
             d.pixel_height == static_cast<std::size_t>(height);
    })) << "the window manager did not give the window that size";
    const auto g = window()->geometry();
    const std::size_t across = g.padding.left + g.padding.right + g.border.left + g.border.right;
    const std::size_t down =
        g.padding.top + g.padding.bottom + g.tab_bar_height + g.border.top + g.border.bottom;
    const auto fits = [](int pixels, std::size_t taken, std::int64_t cell) {
      const auto p = static_cast<std::size_t>(pixels);
      return std::max<std::size_t>(p > taken ? (p - taken) / static_cast<std::size_t>(cell) : 0, 1);
    };
    const std::size_t cols = fits(width, across, g.metrics.cell_size.width);
    const std::size_t rows = fits(height, down, g.metrics.cell_size.height);
    const std::size_t tab_cols = std::max(cols, least), tab_rows = std::max(rows, least);
    EXPECT_TRUE(turn_until([&] {
      const auto size = tab->get_size();
      return size.cols == tab_cols && size.rows == tab_rows;
    })) << "the tab is " << tab->get_size().cols << "x" << tab->get_size().rows << ", not " << tab_cols
        << "x" << tab_rows;
    for (const auto& positioned : tab->iter_panes()) {
      const auto d = positioned.pane->get_dimensions();
      EXPECT_GE(d.cols, 1u);
      EXPECT_GE(d.viewport_rows, 1u);
      EXPECT_LE(d.cols, cols);
      EXPECT_LE(d.viewport_rows, rows);
    }
  };
  // One pane: a few rows, less than one row, less than one cell.
  resize_and_check(100, 60, 1);
  resize_and_check(100, 10, 1);
  resize_and_check(5, 5, 1);

  // Four panes, made in a larger window: the first split beside, each half
  // split below. They need a cell each and the splits between them.
  resize_and_check(640, 400, 1);
  auto split = [&](mux::PaneId target, mux::SplitDirection direction) {
    mux::SplitRequest request;
    request.direction = direction;
    auto command = pty::CommandBuilder::from_argv({"bash", "--norc", "--noprofile"});
    auto pane = run(local_->split_pane(
        mux::SplitPaneSource{mux::SplitPaneSource::Spawn{std::move(command), std::nullopt}},
        tab->tab_id(), target, request));
    EXPECT_TRUE(pane.has_value()) << pane.error().to_string();
    return pane ? (*pane)->pane_id() : mux::PaneId{0};
  };
  const mux::PaneId right = split(pane_->pane_id(), mux::SplitDirection::Horizontal);
  split(pane_->pane_id(), mux::SplitDirection::Vertical);
  split(right, mux::SplitDirection::Vertical);
  ASSERT_EQ(tab->iter_panes().size(), 4u);
  resize_and_check(100, 10, 3);
  resize_and_check(5, 5, 3);
}

TEST_F(LifecycleDesktopTest, ThreeFontStepsThenTheResetGiveTheSameCellsBack) {
  open_focused_window();
  const auto before = window()->geometry().metrics.cell_size;
  const Pixels prompt = grab_cells(0, 0, 6, 1);
  xdotool({"key", "--window", std::to_string(xid()), "ctrl+equal", "ctrl+equal", "ctrl+equal"});
  ASSERT_TRUE(turn_until([&] { return std::abs(window()->font_scale() - 1.331) < 1e-9; }))
      << "the font scale is " << window()->font_scale() << "\n" << recent_logs();
  const auto bigger = window()->geometry().metrics.cell_size;
  EXPECT_GT(bigger.height, before.height);
  EXPECT_GT(bigger.width, before.width);
  // The window took the size that holds the same cells.
  EXPECT_TRUE(turn_until([&] {
    const auto& g = window()->geometry();
    return g.terminal_size.cols == 80 && g.terminal_size.rows == 24;
  })) << window()->geometry().terminal_size.debug_string();

  xdotool({"key", "--window", std::to_string(xid()), "ctrl+0"});
  ASSERT_TRUE(turn_until([&] { return window()->font_scale() == 1.0; }));
  const auto after = window()->geometry().metrics.cell_size;
  EXPECT_EQ(after.width, before.width);
  EXPECT_EQ(after.height, before.height);
  Pixels again;
  EXPECT_TRUE(turn_until([&] {
    again = grab_cells(0, 0, 6, 1);
    return again.differing_pixels(prompt, 16) == 0;
  })) << again.differing_pixels(prompt, 16) << " pixels of the prompt differ after the reset";
}

TEST_F(LifecycleDesktopTest, ResettingFontAndWindowSizeGivesTheInitialCellsAtScaleOne) {
  open_focused_window();
  xdotool({"key", "--window", std::to_string(xid()), "ctrl+equal"});
  ASSERT_TRUE(turn_until([&] { return window()->font_scale() > 1.0; }));
  const auto g = window()->geometry();
  xdotool({"windowsize", std::to_string(xid()), std::to_string(g.dimensions.pixel_width / 2),
           std::to_string(g.dimensions.pixel_height / 2)});
  ASSERT_TRUE(turn_until([&] { return pane_->get_dimensions().cols < 60; }));
  ASSERT_TRUE(window()->reset_font_and_window_size().has_value());
  EXPECT_EQ(window()->font_scale(), 1.0);
  // The configuration's initial_cols and initial_rows (80 x 24 by default).
  EXPECT_TRUE(turn_until([&] {
    const auto size = pane_->get_dimensions();
    return size.cols == 80 && size.viewport_rows == 24;
  })) << "the pane is " << pane_->get_dimensions().cols << "x" << pane_->get_dimensions().viewport_rows;
}

TEST_F(LifecycleDesktopTest, OscTwoTitlesTheWindow) {
  open_focused_window();
  ASSERT_TRUE(pane_->write_input("printf '\\033]2;%s\\007' from-osc-two\r").has_value());
  EXPECT_TRUE(turn_until([&] { return wm_name().find("\"from-osc-two\"") != std::string::npos; }))
      << wm_name();
  EXPECT_EQ(window()->window_title(), "from-osc-two");
}

TEST_F(LifecycleDesktopTest, TheTitleFollowsTheForegroundProgramWithoutAKey) {
  open_focused_window();
  ASSERT_TRUE(turn_until([&] { return window()->window_title() == "bash"; }, 10s))
      << window()->window_title();
  // Typed into the pane, not pressed in the window: no key reaches the
  // window to make it look again. A pipeline whose first command ended is
  // named after the program still running.
  struct Step {
    const char* input;
    const char* title;
  };
  for (const Step& step : {Step{"cat\r", "cat"}, Step{"\x04", "bash"}, Step{"true | sleep 30\r", "sleep"},
                           Step{"\x03", "bash"}}) {
    ASSERT_TRUE(pane_->write_input(step.input).has_value());
    EXPECT_TRUE(turn_until([&] { return window()->window_title() == step.title; }, 10s))
        << "after " << ::testing::PrintToString(std::string(step.input)) << " the window is titled \""
        << window()->window_title() << "\"";
  }
}

class LuaEventsDesktopTest : public LifecycleDesktopTest {
 protected:
  std::string config_script() const override {
    return std::string("local corvane = require 'corvane'\n"
                       "local ticks = 0\n"
                       "corvane.on('format-window-title', function(tab, pane, tabs, panes, config)\n"
                       "  return 'T:' .. pane.title .. ' of ' .. #tabs\n"
                       "end)\n"
                       "corvane.on('user-var-changed', function(window, pane, name, value)\n"
                       "  window:set_left_status(name .. '=' .. value .. ' in ' .. pane:pane_id())\n"
                       "end)\n"
                       "corvane.on('update-status', function(window, pane)\n"
                       "  ticks = ticks + 1\n"
                       "  window:set_right_status('tick ' .. ticks)\n"
                       "end)\n"
                       "return { ") +
           kBase + " status_update_interval = 200 }\n";
  }
};

TEST_F(LuaEventsDesktopTest, TheTitleHandlerWinsAndTheStatusHandlerRunsAtItsInterval) {
  open_focused_window();
  ASSERT_TRUE(pane_->write_input("printf '\\033]2;%s\\007' from-osc-two\r").has_value());
  EXPECT_TRUE(turn_until([&] { return wm_name().find("\"T:from-osc-two of 1\"") != std::string::npos; }))
      << wm_name() << "\n" << recent_logs();
  // The handler runs again and again: each run sets the next count.
  std::set<std::string> seen;
  EXPECT_TRUE(turn_until([&] {
    seen.insert(window()->right_status());
    return seen.size() >= 4;
  })) << "right status texts seen: " << seen.size() << "\n" << recent_logs();
}

// Each user variable a program sets runs the handlers once, however many
// it sets in one write.
class UserVarsDesktopTest : public LifecycleDesktopTest {
 protected:
  std::string config_script() const override {
    return std::string(
               "local corvane = require 'corvane'\n"
               "local seen = {}\n"
               "corvane.on('user-var-changed', function(window, pane, name, value)\n"
               "  seen[#seen + 1] = name .. '=' .. value\n"
               "  window:set_left_status(table.concat(seen, ' '))\n"
               "end)\n"
               "return { ") +
           kBase + " }\n";
  }
};

TEST_F(UserVarsDesktopTest, EachVariableOfOneWriteRunsTheHandlersOnce) {
  open_focused_window();
  // 1, 2 and 3 in base64, in one printf.
  ASSERT_TRUE(
      pane_
          ->write_input("printf '\\033]1337;SetUserVar=a=MQ==\\007\\033]1337;SetUserVar=b=Mg=="
                        "\\007\\033]1337;SetUserVar=c=Mw==\\007'\r")
          .has_value());
  EXPECT_TRUE(turn_until([&] { return window()->left_status().find("c=3") != std::string::npos; }))
      << window()->left_status() << "\n"
      << recent_logs();
  // Time for a handler run too many to show.
  turn_until([] { return false; }, 1500ms);
  EXPECT_EQ(window()->left_status(), "a=1 b=2 c=3");
}

TEST_F(LifecycleDesktopTest, EditingTheConfigurationRecoloursTheOpenWindowAndSurvivesAnError) {
  auto with_background = [](const char* colour) {
    return std::string("return { ") + kBase + " colors = { background = '" + colour + "' } }\n";
  };
  script_ = with_background("#102030");
  rewrite_config(script_);
  open_focused_window();
  // A cell right of the prompt shows the background.
  const std::size_t col = 40, row = 0;
  EXPECT_TRUE(turn_until([&] { return cell_colour(col, row) == std::array<int, 3>{0x10, 0x20, 0x30}; }))
      << "the first background never showed";

  rewrite_config(with_background("#603010"));
  EXPECT_TRUE(turn_until([&] { return cell_colour(col, row) == std::array<int, 3>{0x60, 0x30, 0x10}; }))
      << "the open window kept its old colours";
  // The window's own palette (its background behind splits, the split
  // lines) follows too; the pane's cells may show the new colours a frame
  // before the window has taken its reload notification.
  const auto window_background = [&] {
    const auto bg = window()->palette().background;
    return std::array<int, 3>{int(std::lround(bg.r * 255)), int(std::lround(bg.g * 255)),
                              int(std::lround(bg.b * 255))};
  };
  EXPECT_TRUE(turn_until([&] { return window_background() == std::array<int, 3>{0x60, 0x30, 0x10}; }))
      << "the window's palette kept its old background";

  test_support::CaptureLogger::instance().clear();
  rewrite_config("return { this is not lua\n");
  ASSERT_FALSE(config::state::configuration_result().has_value());
  // The error is shown (here through the logging default of the error
  // callback); the window stays, with the colours of the last good
  // configuration.
  turn_until([] { return false; }, std::chrono::milliseconds(300));
  bool shown = false;
  for (const auto& r : test_support::CaptureLogger::instance().records_for("config")) {
    shown = shown || r.message.find("this is not lua") != std::string::npos ||
            r.message.find("syntax") != std::string::npos || r.message.find("expected") != std::string::npos;
  }
  EXPECT_TRUE(shown) << recent_logs();
  EXPECT_TRUE(mux_->get_window(mux_window_).has_value());
  EXPECT_EQ(cell_colour(col, row), (std::array<int, 3>{0x60, 0x30, 0x10}));

  rewrite_config(with_background("#205020"));
  ASSERT_TRUE(config::state::configuration_result().has_value());
  EXPECT_TRUE(turn_until([&] { return cell_colour(col, row) == std::array<int, 3>{0x20, 0x50, 0x20}; }))
      << "the window did not recover after the fix";
}

}  // namespace
}  // namespace gui::term_window::testing

namespace gui::term_window::testing {
namespace {

TEST_F(LuaEventsDesktopTest, AUserVariableReachesItsHandlerWithTheValue) {
  open_focused_window();
  // OSC 1337 SetUserVar: the value in base64 ("blue" is "Ymx1ZQ==").
  ASSERT_TRUE(pane_->write_input("printf '\\033]1337;SetUserVar=%s=%s\\007' colour Ymx1ZQ==\r").has_value());
  const std::string expected = "colour=blue in " + std::to_string(pane_->pane_id());
  EXPECT_TRUE(turn_until([&] { return window()->left_status() == expected; }))
      << "left status: " << window()->left_status() << "\n" << recent_logs();
}

}  // namespace
}  // namespace gui::term_window::testing
