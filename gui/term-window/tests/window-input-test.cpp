// The pointer's shape as the window was last asked for it: typing hides it
// at every key, and only a change reaches the window.

#include <gtest/gtest.h>

#include <optional>

#include "config/schema/config.h"
#include "gui/term-window/window-input.h"

namespace gui::term_window {
namespace {

TEST(WindowInputPointerTest, OnlyAChangeOfThePointerIsAskedOfTheWindow) {
  using window::MouseCursor;
  struct Step {
    std::optional<MouseCursor> cursor;
    bool asked;
  };
  // The first ask goes out even when it hides the pointer: nothing was asked yet.
  const Step steps[] = {{std::nullopt, true},        {std::nullopt, false},
                        {MouseCursor::Text, true},   {MouseCursor::Text, false},
                        {MouseCursor::Default, true}, {std::nullopt, true},
                        {std::nullopt, false}};
  const config::Config config;
  WindowInput input(config);
  int at = 0;
  for (const Step& step : steps) {
    EXPECT_EQ(input.set_mouse_cursor(step.cursor), step.asked) << "step " << at;
    ++at;
  }
}

}  // namespace
}  // namespace gui::term_window
