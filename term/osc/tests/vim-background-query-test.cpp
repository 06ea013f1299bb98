// vim asks the terminal for its background colour (OSC 11) when it starts
// and picks its 'background' option from the answer: "dark" for the default
// black background, "light" for a white one.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include <memory>
#include <string>

#include "term/terminal/tests/pty-terminal-harness.h"
#include "term/terminal/tests/test-support.h"

namespace term {
namespace {

struct BackgroundCase {
  const char* name;
  color::SrgbaTuple background;
  const char* vim_says;
};

// Failures name the case rather than dumping its bytes.
void PrintTo(const BackgroundCase& c, std::ostream* os) { *os << c.name; }

class VimBackgroundQuery : public ::testing::TestWithParam<BackgroundCase> {};

TEST_P(VimBackgroundQuery, VimReadsTheAnswer) {
  const BackgroundCase& c = GetParam();
  if (std::system("command -v vim >/dev/null 2>&1") != 0) GTEST_SKIP() << "vim is not installed";
  TerminalSize size;
  size.rows = 24;
  size.cols = 80;
  testing::PtyProgram vim;
  vim.argv = {"vim", "-u", "NONE", "-i", "NONE", "-N", "-n"};
  vim.environment = {"TERM=xterm-256color", "HOME=/nonexistent", "VIMINIT=", "LC_ALL=C"};
  auto config = std::make_shared<testing::TestConfig>();
  config->colors.background = c.background;
  auto started = testing::PtyTerminalHarness::start(vim, size, config);
  ASSERT_TRUE(started.has_value()) << started.error().to_string();
  testing::PtyTerminalHarness& harness = **started;

  ASSERT_TRUE(harness.wait_for("~")) << harness.screen_text();
  // Give vim the time to read the answers to its start-up queries.
  harness.pump_until([] { return false; }, std::chrono::milliseconds(500));
  ASSERT_TRUE(harness.type(":set background?\r"));
  EXPECT_TRUE(harness.wait_for(c.vim_says)) << harness.screen_text();
  ASSERT_TRUE(harness.type(":qa!\r"));
  EXPECT_TRUE(harness.wait_for_exit(std::chrono::seconds(10)));
}

INSTANTIATE_TEST_SUITE_P(
    Backgrounds, VimBackgroundQuery,
    ::testing::Values(BackgroundCase{"black", {0.0f, 0.0f, 0.0f, 1.0f}, "background=dark"},
                      BackgroundCase{"white", {1.0f, 1.0f, 1.0f, 1.0f}, "background=light"}),
    [](const ::testing::TestParamInfo<BackgroundCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace term
