// What the program tests share: a run to its end, and counting in its output.

#include "gui/app/tests/gui-on-desktop.h"

#include <string>

namespace gui::app::testing {

Outcome run_to_end(const std::vector<std::string>& args, const test_support::EnvOverrides& env) {
  auto gui = GuiProcess::start(args, env);
  EXPECT_TRUE(gui) << "tondrel-tty-gui did not start";
  if (!gui) return {-2, "", ""};
  auto status = gui->wait_exit(kStartLimit);
  EXPECT_TRUE(status) << "tondrel-tty-gui did not exit";
  return {status.value_or(-2), gui->out(), gui->err()};
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

}  // namespace gui::app::testing
