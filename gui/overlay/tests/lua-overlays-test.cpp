#include "gui/overlay/lua-overlays.h"

#include "config/actions/key-assignment.h"
#include "vantile/line-editor/line-editor.h"

#include <gtest/gtest.h>

#include "gui/overlay/input-selector.h"
#include "gui/overlay/start-overlay.h"
#include "gui/overlay/tests/overlay-screen.h"

namespace gui::overlay {
namespace {

using testing::OverlayScreen;

config::KeyAssignment send_string() {
  return config::KeyAssignment(config::KeyAssignment::Kind::SendString, std::string("x"));
}

TEST(LuaOverlays, RefuseAnActionThatIsNoCallback) {
  OverlayScreen screen(24, 80);
  screen.start([](mux::VantileTerminal& t) -> errors::Result<void> {
    config::Confirmation confirmation;
    confirmation.action = send_string();
    auto c = confirmation_overlay(t, confirmation, 1, 2);
    EXPECT_FALSE(c);
    if (!c) {
      EXPECT_EQ(c.error().to_string(), "Confirmation requires action to be defined by corvane.action_callback");
    }
    config::PromptInputLine prompt;
    prompt.action = send_string();
    auto p = prompt_input_line_overlay(t, prompt, 1, 2);
    EXPECT_FALSE(p);
    if (!p) {
      EXPECT_EQ(p.error().to_string(), "PromptInputLine requires action to be defined by corvane.action_callback");
    }
    config::InputSelector selector;
    selector.action = send_string();
    auto s = run_input_selector(t, selector, 1, 2);
    EXPECT_FALSE(s);
    if (!s) {
      EXPECT_EQ(s.error().to_string(), "InputSelector requires action to be defined by corvane.action_callback");
    }
    return {};
  });
  ASSERT_TRUE(screen.wait_done());
  EXPECT_EQ(screen.dump(), std::string(24, '\n')) << "nothing is drawn";
}

TEST(TerminalLines, EveryLineEndsWithCarriageReturnAndLineFeed) {
  EXPECT_EQ(terminal_lines(""), "\r\n");
  EXPECT_EQ(terminal_lines("a\nb"), "a\r\nb\r\n");
  EXPECT_EQ(terminal_lines("a\r\nb\n"), "a\r\nb\r\n\r\n");
}

TEST(PromptInputLine, ShowsTheDescriptionAndEditsTheInitialValue) {
  OverlayScreen screen(10, 40);
  screen.start([](mux::VantileTerminal& t) -> errors::Result<void> {
    // The callback's delivery needs the GUI thread; here only the drawing.
    const surface::Change d = surface::Change::text(terminal_lines("Name:\nplease"));
    (void)t.render(std::span(&d, 1));
    (void)t.flush();
    EscapeCancelsHost host;
    vantile::LineEditor editor(t);
    editor.set_prompt("? ");
    auto line = editor.read_line_with_initial_value(host, "abc");
    if (!line) return std::unexpected(line.error().to_error());
    EXPECT_EQ(*line, std::optional<std::string>("abc"));
    auto second = editor.read_line(host);
    EXPECT_TRUE(second && !*second) << "Escape on an empty line cancels";
    return {};
  });
  ASSERT_TRUE(screen.wait_for_row(2, "? abc")) << screen.dump();
  EXPECT_EQ(screen.row(0), "Name:");
  EXPECT_EQ(screen.row(1), "please");
  screen.key(input_types::KeyCode::kEnter);
  screen.key(input_types::KeyCode::kEscape, input_types::Modifiers::SHIFT);
  ASSERT_TRUE(screen.wait_done()) << screen.dump();
}

TEST(RunOverlayFunction, AThrowingFunctionBecomesAnError) {
  OverlayScreen screen(4, 10);
  std::atomic<bool> failed = false;
  screen.start([&](mux::VantileTerminal& t) -> errors::Result<void> {
    auto r = run_overlay_function([](mux::VantileTerminal&) -> errors::Result<void> {
      throw std::runtime_error("kaboom");
    }, t);
    failed = !r && r.error().to_string() == "overlay function threw: kaboom";
    return {};
  });
  ASSERT_TRUE(screen.wait_done());
  EXPECT_TRUE(failed.load());
}

}  // namespace
}  // namespace gui::overlay
