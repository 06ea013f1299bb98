#pragma once

// ConnectionUI: the handle of a connection window, a small terminal in which
// long-running connection work (attaching to a server, reconnecting, SSH
// authentication, configuration errors) shows its progress and asks the user
// for input. The work runs on worker threads and sends requests through the
// handle; a UI thread owns an in-process terminal shown in a tab of its own,
// renders the output, runs the line editor for prompts and draws countdowns.
// Handles are cheap to copy; every copy feeds the same window. The headless
// kind answers the same requests without a window, on the requester's own
// thread: output is logged at trace level and every prompt fails.
//
//   auto ui = ConnectionUI::create();
//   ui.title("tondrel-tty: Connecting...");
//   ui.output_str("Connecting to host\n");
//   auto password = ui.password("Password: ");     // blocks this worker thread
//   ui.close();
//
// `input`, `password` and `sleep_with_reason` block the calling thread
// until the UI answers, which needs key events from the main thread: call
// them from worker threads only. The window closes at once on `close`;
// when the last handle goes without one, the window counts down from 120
// seconds before it closes (unless made without the close delay).

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "errors/error.h"
#include "executor/channel/channel.h"
#include "executor/task/task.h"
#include "mux/connect-ui/countdown.h"
#include "mux/connect-ui/ui-request.h"
#include "mux/pane/pane-types.h"
#include "surface/change/change.h"

namespace mux {

struct ConnectionUIParams {
  // The window to open the tab in; none: a new window.
  std::optional<WindowId> window;
  TerminalSize size{24, 80, 0, 0, 0};
  // No countdown before the window closes after its requesters went away.
  bool disable_close_delay = false;
  // The countdown's time source; tests step it by hand.
  CountdownClock clock = steady_countdown_clock();
};

class ConnectionUI {
 public:
  // A new window, 80 by 24, with the close delay.
  static ConnectionUI create();
  static ConnectionUI create(std::optional<WindowId> window, TerminalSize size,
                             bool disable_close_delay);
  static ConnectionUI new_with_no_close_delay();
  // Starts the window's runner and returns at once; the window appears when
  // the main thread has registered it, and requests sent before wait.
  static ConnectionUI with_params(ConnectionUIParams params);
  // Answers requests without a window and without a thread of its own.
  static ConnectionUI new_headless();

  // Failed sends of these four are dropped: the window has ended.
  void output(std::vector<surface::Change> changes) const;
  // One text change; every "\n" becomes "\r\n".
  void output_str(std::string_view text) const;
  void title(std::string_view title) const;
  void close() const;

  // A prompt line, after any lead-in lines (everything up to the last line
  // feed) shown as output. The line typed, or "prompt cancelled", or
  // "send to ConnectionUI failed" when the window has ended.
  errors::Result<std::string> input(std::string_view prompt) const;
  // As `input` with the typed text hidden; a cancel gives "password entry
  // was cancelled".
  errors::Result<std::string> password(std::string_view prompt) const;
  // Shows the countdown for `duration` and returns when it has run.
  errors::Result<void> sleep_with_reason(std::string_view reason,
                                         std::chrono::nanoseconds duration) const;
  // Shows `prompt` (line feeds as for `input`) and returns once a key is
  // pressed in the window; an error when the window ends first.
  errors::Result<void> wait_for_key(std::string_view prompt) const;
  // Whether the window still takes requests (takes about 50 ms).
  bool test_alive() const;

  // Runs `step` and returns its result. A failure is also logged and shown
  // as "\r\nFailed: {}\r\n" with the error's multi-line report, unless it
  // is the failure that this window told last (with nothing sent to it
  // since) or that failure with more context: an attach reports what its
  // connection step has reported already.
  template <class F>
  auto run_and_log_error(F&& step) const -> decltype(step()) {
    auto result = step();
    if (!result) report_failure(result.error());
    return result;
  }
  // The same for asynchronous work: the task awaits `work`, reports a
  // failure and passes the result on. It holds a copy of this handle.
  template <class T>
  executor::Task<errors::Result<T>> run_and_report(executor::Task<errors::Result<T>> work) const {
    return report_after(*this, std::move(work));
  }

 private:
  template <class T>
  static executor::Task<errors::Result<T>> report_after(ConnectionUI ui,
                                                        executor::Task<errors::Result<T>> work) {
    errors::Result<T> result = co_await std::move(work);
    if (!result) ui.report_failure(result.error());
    co_return result;
  }

  // Logs the failure at error level and shows it, when not told already.
  void report_failure(const errors::Error& error) const;

  // Set once a headless handle was closed; shared by its copies.
  struct HeadlessState {
    std::atomic<bool> closed{false};
  };
  // The failure the window told last, until anything else is sent to it.
  struct ToldFailure {
    std::mutex mutex;
    std::optional<errors::Error> failure;
  };

  explicit ConnectionUI(executor::Sender<UIRequest> requests) : requests_(std::move(requests)) {}
  explicit ConnectionUI(std::shared_ptr<HeadlessState> headless) : headless_(std::move(headless)) {}

  // To the window's thread, or answered here when headless.
  errors::Result<void> send(UIRequest request) const;
  errors::Result<std::string> prompt(std::string_view prompt, bool echo) const;

  std::optional<executor::Sender<UIRequest>> requests_;
  std::shared_ptr<HeadlessState> headless_;
  std::shared_ptr<ToldFailure> told_ = std::make_shared<ToldFailure>();
};

// The windows made with the close delay that have not ended yet: one whose
// requesters went away without closing it counts down there, so that its
// last lines (a failure, say) can be read.
std::size_t connection_windows_with_close_delay();

// The lead-in text (each line with "\r\n") and the prompt line of a prompt
// whose line feeds have become "\r\n".
struct SplitPrompt {
  std::optional<std::string> lead_in;
  std::string prompt;
};
SplitPrompt split_prompt(std::string_view prompt);

// "\n" replaced by "\r\n".
std::string with_crlf(std::string_view text);

}  // namespace mux
