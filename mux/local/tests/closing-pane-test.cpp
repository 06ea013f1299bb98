// Closing a pane whose program has stopped reading its input: the pane's
// last holder must not wait for the program to take what is still queued.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "mux/local/tests/local-pane-fixture.h"

namespace mux::testing {
namespace {

using namespace std::chrono_literals;

class ClosingPaneTest : public LocalPaneFixture {
 protected:
  // Bytes written to the pane's terminal that its program has not read.
  static int unread_input(const LocalPane& pane) {
    const auto name = pane.tty_name();
    if (!name) return -1;
    const int fd = ::open(name->c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    int count = -1;
    if (::ioctl(fd, FIONREAD, &count) != 0) count = -1;
    ::close(fd);
    return count;
  }
};

TEST_F(ClosingPaneTest, APaneWhoseProgramIgnoresHangupAndReadsNothingIsDroppedAtOnce) {
  // The shell ignores SIGHUP, leaves the terminal in raw mode (no line
  // limit) and never reads: a large paste fills the terminal's input and the
  // pane's writer waits for room that never comes.
  auto pane = spawn(std::vector<std::string>{
      "sh", "-c", "trap '' HUP; stty raw -echo; echo ready; exec sleep 600"});
  ASSERT_TRUE(pane);
  ASSERT_TRUE(screen_shows(*pane, "ready")) << screen_text(*pane);
  const auto leader = pane->get_foreground_process_info(CachePolicy::FetchNow);
  ASSERT_TRUE(leader.has_value());
  ASSERT_TRUE(pane->send_paste(std::string(1 << 20, 'p')).has_value());
  // Once the terminal's input is full, the writer thread waits inside its write.
  EXPECT_TRUE(run_until([&] { return unread_input(*pane) >= 4000; }))
      << unread_input(*pane) << " bytes wait in the terminal's input";

  mux_->remove_pane(pane->pane_id());
  drain();
  // The drop runs on a thread of its own so that a drop that waits fails
  // this test instead of stopping the suite.
  auto dropped = std::make_shared<std::promise<void>>();
  auto done = dropped->get_future();
  std::thread dropper([held = std::move(pane), dropped]() mutable {
    held.reset();
    dropped->set_value();
  });
  const bool in_time = done.wait_for(20s) == std::future_status::ready;
  ::kill(static_cast<pid_t>(leader->pid), SIGKILL);
  if (in_time) {
    dropper.join();
  } else {
    dropper.detach();
  }
  EXPECT_TRUE(in_time) << "dropping the pane waited for its program to read";
}

}  // namespace
}  // namespace mux::testing
