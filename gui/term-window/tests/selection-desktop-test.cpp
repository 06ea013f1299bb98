// Selecting with the mouse, copying and pasting on a real desktop: xdotool
// clicks and drags over bash's output, xclip reads both clipboards back and
// puts text on them for pastes into bash and into a raw reader (a large one
// sent in parts; one beyond the bound is refused; controls in a paste or a
// drop stay out). openbox runs
// without mouse bindings of its own, so that Alt+drag reaches the window. The
// block selection's cells go to the build's goldens/ folder
// (selection-block-selection.ppm).

#include <filesystem>
#include <fstream>

#include "gui/lua-gui/toast.h"
#include "gui/term-window/tests/desktop-input-fixture.h"
#include "window/common/window-ops.h"

namespace gui::term_window::testing {
namespace {

class SelectionDesktopTest : public DesktopInputTest {
 protected:
  void adjust_desktop(test_support::X11DesktopOptions& options) const override {
    options.window_manager_config = std::string(kQuietWindowManager);
  }

  std::string clipboard(const std::string& which) {
    auto out = run_beside({"xclip", "-o", "-selection", which});
    return out && out->exit_status == 0 ? out->out : "<xclip failed>";
  }
  // xclip stays behind to serve the text; its output goes nowhere, so the
  // shell returns at once.
  void put_on_clipboard(const std::string& text) {
    const std::string file = dir_.file("clip", text);
    auto done = test_support::run_child(
        {"sh", "-c", "xclip -i -selection clipboard '" + file + "' >/dev/null 2>&1"}, desktop_->env());
    ASSERT_TRUE(done && done->exit_status == 0) << "xclip -i failed";
    // xclip takes the selection from this window after it has gone to the
    // background: under load the window may still answer the first reads.
    std::string held;
    ASSERT_TRUE(turn_until([&] { return (held = clipboard("clipboard")) == text; }, 30s))
        << "the clipboard does not hold the text but " << held;
  }
  // Both clipboards hold `want` (each selection gesture copies to both).
  void expect_copied(const std::string& want, const std::string& what) {
    std::string primary;
    EXPECT_TRUE(turn_until([&] { return (primary = clipboard("primary")) == want; }, 30s))
        << what << ": primary holds \"" << escaped(primary) << "\"";
    EXPECT_EQ(escaped(clipboard("clipboard")), escaped(want)) << what;
  }
  // For a person to look at: the build's goldens/ folder.
  void screenshot(const std::string& name) {
    const auto dir = std::filesystem::path(TONDREL_GOLDEN_OUT_DIR);
    std::filesystem::create_directories(dir);
    grab_cells(0, 0, 40, 8).write_ppm((dir / ("selection-" + name + ".ppm")).string());
  }
};

TEST_F(SelectionDesktopTest, ClicksDragsAndAltDragsSelectAndCopyTheExactText) {
  open_focused_window();
  // Row 0 ends in blanks; rows 3 and 4 are one line wrapped at column 80.
  ASSERT_TRUE(pane_->write_input("clear; printf '%s\\n' 'alpha beta gamma   ' 'one two three' "
                                 "'four five six'; printf 'x%.0s' {1..100}; echo END\r")
                  .has_value());
  ASSERT_TRUE(screen_shows(*pane_, "xxxEND\n")) << screen_text(*pane_);
  ASSERT_TRUE(screen_text(*pane_).starts_with("alpha beta gamma")) << screen_text(*pane_);

  mouse_to(7, 0);
  xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
  expect_copied("beta", "double-click on a word");

  mouse_to(3, 0);
  xdotool({"click", "--repeat", "3", "--delay", "80", "1"});
  expect_copied("alpha beta gamma", "triple-click on a line with trailing blanks");

  // A block from column 0 of row 1 to column 3 of row 2: the pointer's
  // column is left out when dragging forward.
  mouse_to(0, 1);
  xdotool({"keydown", "alt", "mousedown", "1"});
  mouse_to(2, 2);
  mouse_to(3, 2);
  xdotool({"mouseup", "1", "keyup", "alt"});
  expect_copied("one\nfou", "Alt-drag");
  screenshot("block-selection");

  // Over the wrap: no newline where the terminal wrapped.
  mouse_to(75, 3);
  xdotool({"mousedown", "1"});
  mouse_to(10, 4);
  mouse_to(23, 4);
  xdotool({"mouseup", "1"});
  const std::string wrapped = std::string(25, 'x') + "END";
  expect_copied(wrapped, "drag over a wrapped line");

  // Ctrl+Shift+C copies the selection again once another program took the clipboard.
  put_on_clipboard("stale");
  xdotool({"key", "ctrl+shift+c"});
  std::string got;
  EXPECT_TRUE(turn_until([&] { return (got = clipboard("clipboard")) == wrapped; }, 30s))
      << "after Ctrl+Shift+C the clipboard holds \"" << got << "\"";

  // A click selects nothing; Ctrl+Shift+C then copies the empty text.
  mouse_to(5, 5);
  xdotool({"click", "1"});
  xdotool({"key", "ctrl+shift+c"});
  EXPECT_TRUE(turn_until([&] { return (got = clipboard("clipboard")).empty(); }, 30s))
      << "with nothing selected the clipboard holds \"" << got << "\"";
}

TEST_F(SelectionDesktopTest, APasteIsOneBracketedPasteThatCannotEndItsBracket) {
  open_focused_window();
  const std::string marks = dir_.path().string();
  // bash asks for bracketed pastes: the two lines arrive as one paste and
  // wait in the line editor; the end marker inside the second paste is
  // taken out, so its command stays text too.
  put_on_clipboard("touch " + marks + "/first\ntouch " + marks + "/second\n");
  xdotool({"key", "ctrl+shift+v"});
  ASSERT_TRUE(screen_shows(*pane_, "/second")) << screen_text(*pane_);
  put_on_clipboard(" \x1b[201~rm -rf " + marks + "/keep; touch " + marks + "/pwned\n");
  std::ofstream(marks + "/keep").close();
  xdotool({"key", "ctrl+shift+v"});
  ASSERT_TRUE(screen_shows(*pane_, "/pwned")) << screen_text(*pane_);
  // Typed text that runs nothing: once bash shows it, it has read both
  // pastes, and whatever they ran would have run.
  ASSERT_TRUE(pane_->write_input(" #typed-after").has_value());
  ASSERT_TRUE(screen_shows(*pane_, "#typed-after")) << screen_text(*pane_);
  EXPECT_FALSE(std::filesystem::exists(marks + "/first"));
  EXPECT_FALSE(std::filesystem::exists(marks + "/second"));
  EXPECT_FALSE(std::filesystem::exists(marks + "/pwned"));
  EXPECT_TRUE(std::filesystem::exists(marks + "/keep"));
}

// Text from a web page, or set by a printed file, can hold a ^C that would
// abort bash's bracketed paste and run the rest as typed; pasted or
// dropped, it stays text in the line editor.
TEST_F(SelectionDesktopTest, AControlInAPasteOrADropCannotRunItsText) {
  open_focused_window();
  const std::string marks = dir_.path().string();
  put_on_clipboard("\x03xtouch " + marks + "/pasted\n");
  xdotool({"key", "ctrl+shift+v"});
  ASSERT_TRUE(screen_shows(*pane_, "/pasted")) << screen_text(*pane_);
  const window::NativeWindow native = *window()->window();
  auto sent = window()->dispatch_window_event(
      window::event::DroppedString{"\x03touch " + marks + "/dropped\n"}, native);
  ASSERT_TRUE(sent.has_value()) << sent.error().to_string();
  ASSERT_TRUE(screen_shows(*pane_, "/dropped")) << screen_text(*pane_);
  // Once bash shows text typed after both, it has read them.
  ASSERT_TRUE(pane_->write_input(" #typed-after").has_value());
  ASSERT_TRUE(screen_shows(*pane_, "#typed-after")) << screen_text(*pane_);
  EXPECT_FALSE(std::filesystem::exists(marks + "/pasted")) << screen_text(*pane_);
  EXPECT_FALSE(std::filesystem::exists(marks + "/dropped")) << screen_text(*pane_);
}

TEST_F(SelectionDesktopTest, APasteReachesTheProgramWithOneStartAndOneEndMarker) {
  open_focused_window();
  const std::string path = start_raw_reader("printf '\\033[?2004h'; ");
  put_on_clipboard("a\x1b[201~b\x1b[20\x1b[201~1~; touch x\n");
  xdotool({"key", "ctrl+shift+v"});
  // Taking the marker out must not leave a new one behind either.
  const std::string want = "\x1b[200~ab; touch x\n\x1b[201~";
  std::string got;
  EXPECT_TRUE(file_becomes(path, want, got)) << escaped(got);
}

TEST_F(SelectionDesktopTest, AClipboardSentInPartsIsPastedWhole) {
  open_focused_window();
  const std::string path = start_raw_reader();
  // Beyond one request of the server, so xclip offers it in parts (INCR).
  std::string text;
  for (std::size_t i = 0; text.size() < 3 * 1024 * 1024 + 7; ++i) text += fmt::format("{:07} ", i);
  put_on_clipboard(text);
  xdotool({"key", "ctrl+shift+v"});
  std::string got;
  EXPECT_TRUE(file_becomes(path, text, got))
      << got.size() << " of " << text.size() << " bytes arrived\n" << recent_logs();
}

TEST_F(SelectionDesktopTest, AClipboardBeyondTheBoundIsRefusedAndTheUserIsTold) {
  open_focused_window();
  std::vector<lua_gui::ToastNotification> toasts;
  lua_gui::set_toast_sink([&](lua_gui::ToastNotification toast) { toasts.push_back(std::move(toast)); });
  const std::string path = start_raw_reader();
  const std::string file = (dir_.path() / "huge").string();
  std::ofstream(file).close();
  std::filesystem::resize_file(file, window::kMaxSelectionBytes + 4096);
  auto served = test_support::run_child(
      {"sh", "-c", "xclip -i -selection clipboard '" + file + "' >/dev/null 2>&1"}, desktop_->env());
  ASSERT_TRUE(served && served->exit_status == 0) << "xclip -i failed";
  // Its targets answer once xclip holds the clipboard; the text is not read.
  ASSERT_TRUE(turn_until([&] {
    auto targets = run_beside({"xclip", "-o", "-selection", "clipboard", "-t", "TARGETS"});
    return targets && targets->exit_status == 0 && targets->out.find("UTF8_STRING") != std::string::npos;
  }, 30s)) << "xclip never held the clipboard";
  xdotool({"key", "ctrl+shift+v"});
  EXPECT_TRUE(turn_until([&] { return !toasts.empty(); }, 30s)) << recent_logs();
  lua_gui::set_toast_sink({});
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0].title, "Paste refused");
  EXPECT_EQ(toasts[0].message, "The clipboard holds more than 128 MiB; nothing was pasted.");
  // A byte typed after the paste is the first the program reads.
  ASSERT_TRUE(pane_->write_input("z").has_value());
  std::string got;
  EXPECT_TRUE(file_becomes(path, "z", got)) << got.size() << " bytes arrived";
}

TEST_F(SelectionDesktopTest, ADroppedFileNameIsTypedAsOneQuotedWord) {
  open_focused_window();
  ASSERT_TRUE(pane_->write_input("printf '<%s>\\n' ").has_value());
  ASSERT_TRUE(screen_shows(*pane_, "printf '<%s>\\n'")) << screen_text(*pane_);
  const window::NativeWindow native = *window()->window();
  auto sent = window()->dispatch_window_event(window::event::DroppedFile{{"a;b $(x)", "two\nlines"}}, native);
  ASSERT_TRUE(sent.has_value()) << sent.error().to_string();
  // The words as the shell read them back.
  ASSERT_TRUE(pane_->write_input("\r").has_value());
  EXPECT_TRUE(screen_shows(*pane_, "<a;b $(x)>\n<two\nlines>")) << screen_text(*pane_);
}

}  // namespace
}  // namespace gui::term_window::testing
