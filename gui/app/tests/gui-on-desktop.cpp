// What the program tests share: a run to its end, and counting in its output.

#include "gui/app/tests/gui-on-desktop.h"

#include <string>

#include "test-support/mux-protocol/line-texts.h"
#include "test-support/mux-protocol/protocol-client.h"

namespace gui::app::testing {

// Gives a test something to check from a GUI: its exit status with both output streams, a count of
// matches, or the text of its first pane. A GUI that does not start or end in time gives status -2
// beside the test failure, distinct from the -1 of a death by signal. Pane text comes over a
// socket, with a new connection for each attempt.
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
  // The search resumes behind each match, so "aa" counts twice in "aaaa"; `part` must not be
  // empty, as its length is the step.
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

std::string first_pane_text(const std::filesystem::path& socket) {
  auto client = test_support::ProtocolClient::connect(socket);
  if (!client) return {};
  const std::uint64_t serial = (*client)->send(codec::GetLines{0, {mux::RowRange{0, 40}}});
  for (const auto until = std::chrono::steady_clock::now() + 20s;
       std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(50ms)) {
    auto reply = (*client)->reply(serial);
    if (!reply) continue;
    const auto* lines = std::get_if<codec::GetLinesResponse>(&reply->pdu.value);
    // A response of another kind ends the wait at once.
    if (!lines) return {};
    std::string text;
    for (const std::string& row : test_support::line_texts(lines->lines)) text += row + "\n";
    return text;
  }
  return {};
}

std::string wait_for_first_pane_text(const std::filesystem::path& socket, std::string_view wanted) {
  std::string text;
  // One read may itself wait 20 s for a reply, so the whole can outlast the limit.
  for (const auto until = std::chrono::steady_clock::now() + kStartLimit;
       text.find(wanted) == std::string::npos && std::chrono::steady_clock::now() < until;
       std::this_thread::sleep_for(100ms)) {
    text = first_pane_text(socket);
  }
  return text;
}

}  // namespace gui::app::testing
