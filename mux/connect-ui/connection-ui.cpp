// The requests of a connection window's handle and its constructors.

#include "mux/connect-ui/connection-ui.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <utility>

#include <fmt/format.h>

#include "errors/panic.h"
#include "executor/schedule/spawn.h"
#include "logging/log.h"
#include "mux/connect-ui/ui-loop.h"
#include "mux/log-targets.h"
#include "mux/term-pane/in-process-runner.h"

namespace mux {
namespace {

// Turns calls on a handle into requests and delivers them through send, either over a channel to
// the window's own thread or, for a headless handle, to code that answers on the calling thread.
// Requests that need an answer carry a responder made from a promise, and the caller blocks on the
// matching future. with_params creates the channel and starts the window's runner. Copies of a
// handle share the record of the last reported failure, which send clears and report_failure sets.
constexpr std::string_view kSendFailed = "send to ConnectionUI failed";
constexpr std::chrono::milliseconds kAlivePause{50};

errors::Error send_failed(errors::Error error) {
  return std::move(error).add_context(std::string(kSendFailed));
}

// Whether `outer` is `inner`, or `inner` with contexts added on its way out.
bool wraps(const errors::Error& outer, const errors::Error& inner) {
  if (outer.root_message() != inner.root_message() || outer.kind() != inner.kind()) return false;
  const auto outer_contexts = outer.contexts();
  const auto inner_contexts = inner.contexts();
  // Comparing from the back ignores extra contexts at the front: {c, b, a} wraps {b, a}. The size
  // check must come first, because std::equal reads as many contexts from `outer` as `inner` has.
  return inner_contexts.size() <= outer_contexts.size() &&
         std::equal(inner_contexts.rbegin(), inner_contexts.rend(), outer_contexts.rbegin());
}

}  // namespace

std::string with_crlf(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

SplitPrompt split_prompt(std::string_view prompt) {
  std::string text = with_crlf(prompt);
  const std::size_t last = text.rfind("\r\n");
  if (last == std::string::npos) return {std::nullopt, std::move(text)};
  // "Unknown host\nPassword: " gives the lead-in "Unknown host\r\n" and the prompt "Password: ". A
  // text that ends in a line feed leaves an empty prompt.
  return {text.substr(0, last + 2), text.substr(last + 2)};
}

ConnectionUI ConnectionUI::create() { return with_params(ConnectionUIParams{}); }

ConnectionUI ConnectionUI::create(std::optional<WindowId> window, TerminalSize size,
                                  bool disable_close_delay) {
  ConnectionUIParams params;
  params.window = window;
  params.size = size;
  params.disable_close_delay = disable_close_delay;
  return with_params(std::move(params));
}

ConnectionUI ConnectionUI::new_with_no_close_delay() {
  ConnectionUIParams params;
  params.disable_close_delay = true;
  return with_params(std::move(params));
}

namespace {

std::atomic<std::size_t> windows_with_close_delay{0};

// Counts one window with the close delay for as long as its UI function
// lives.
struct CloseDelayCount {
  CloseDelayCount() { windows_with_close_delay.fetch_add(1); }
  ~CloseDelayCount() { windows_with_close_delay.fetch_sub(1); }
  CloseDelayCount(const CloseDelayCount&) = delete;
  CloseDelayCount& operator=(const CloseDelayCount&) = delete;
};

}  // namespace

std::size_t connection_windows_with_close_delay() { return windows_with_close_delay.load(); }

ConnectionUI ConnectionUI::with_params(ConnectionUIParams params) {
  auto [requests, received] = executor::channel<UIRequest>();
  // The UI function runs once, on its own thread; the receiver moves there.
  auto receiver = std::make_shared<executor::Receiver<UIRequest>>(std::move(received));
  // Held by shared_ptr because std::function needs a callable that can be copied: however many
  // copies of the lambda exist, the window counts once, and the count drops when the last copy is
  // destroyed.
  std::shared_ptr<CloseDelayCount> counted;
  if (!params.disable_close_delay) counted = std::make_shared<CloseDelayCount>();
  std::function<errors::Result<void>(VantileTerminal&)> ui =
      [receiver, disable = params.disable_close_delay, clock = params.clock,
       counted](VantileTerminal& terminal) -> errors::Result<void> {
    // Moves the receiver out of the shared holder, so a second call would find nothing to receive
    // from.
    return run_connection_window(terminal, std::move(*receiver), disable, clock);
  };
  // Detached, since the handle does not own the running window; they are joined only by the
  // request channel.
  executor::spawn(run_in_process_terminal<void>(params.size, params.window, nullptr, std::move(ui)))
      .detach();
  return ConnectionUI(std::move(requests));
}

ConnectionUI ConnectionUI::new_headless() {
  return ConnectionUI(std::make_shared<HeadlessState>());
}

// Clears the told failure before it delivers anything, even if the delivery then fails. It takes
// the told_ mutex, so a caller must not hold that mutex.
errors::Result<void> ConnectionUI::send(UIRequest request) const {
  {
    std::lock_guard lock(told_->mutex);
    told_->failure.reset();
  }
  if (!headless_) return requests_->send(std::move(request));
  if (headless_->closed.load()) return errors::fail(std::string(executor::kSendOnClosedChannel));
  // Close only sets the flag that all copies share; later sends then fail with the same message as
  // a closed channel.
  if (std::holds_alternative<UIRequest::Close>(request.value)) {
    headless_->closed.store(true);
    return {};
  }
  answer_headless(request);
  return {};
}

void ConnectionUI::output(std::vector<surface::Change> changes) const {
  (void)send(UIRequest{UIRequest::Output{std::move(changes)}});
}

void ConnectionUI::output_str(std::string_view text) const {
  output({surface::Change::text(with_crlf(text))});
}

void ConnectionUI::title(std::string_view title) const {
  output({surface::Change(surface::Change::Title{std::string(title)})});
}

void ConnectionUI::close() const { (void)send(UIRequest{UIRequest::Close{}}); }

errors::Result<std::string> ConnectionUI::input(std::string_view prompt_text) const {
  return prompt(prompt_text, true);
}

errors::Result<std::string> ConnectionUI::password(std::string_view prompt_text) const {
  return prompt(prompt_text, false);
}

errors::Result<std::string> ConnectionUI::prompt(std::string_view prompt_text, bool echo) const {
  executor::Promise<std::string> promise;
  // The future has to be taken first, because the promise moves into the request below.
  auto answer = promise.get_future();
  SplitPrompt split = split_prompt(prompt_text);
  // Goes out before the Input request, so the lines above the prompt are on the screen when the
  // line editor starts.
  if (split.lead_in) output({surface::Change::text(*split.lead_in)});
  auto sent = send(UIRequest{
      UIRequest::Input{std::move(split.prompt), echo, Responder<std::string>(std::move(promise))}});
  // Only a failed send gets this context; an error that comes as the answer, such as a cancel, is
  // returned as it is.
  if (!sent) return std::unexpected(send_failed(std::move(sent.error())));
  return answer.wait();
}

errors::Result<void> ConnectionUI::sleep_with_reason(std::string_view reason,
                                                     std::chrono::nanoseconds duration) const {
  executor::Promise<void> promise;
  auto done = promise.get_future();
  auto sent = send(UIRequest{
      UIRequest::Sleep{std::string(reason), duration, Responder<void>(std::move(promise))}});
  if (!sent) return std::unexpected(send_failed(std::move(sent.error())));
  return done.wait();
}

errors::Result<void> ConnectionUI::wait_for_key(std::string_view prompt_text) const {
  executor::Promise<void> promise;
  auto pressed = promise.get_future();
  auto sent = send(
      UIRequest{UIRequest::AnyKey{with_crlf(prompt_text), Responder<void>(std::move(promise))}});
  if (!sent) return std::unexpected(send_failed(std::move(sent.error())));
  return pressed.wait();
}

void ConnectionUI::report_failure(const errors::Error& error) const {
  {
    // Locked only for the comparison: output_str below reaches send, which locks the same mutex,
    // and holding it until then would deadlock.
    std::lock_guard lock(told_->mutex);
    if (told_->failure && wraps(error, *told_->failure)) return;
  }
  // One line in the log: the window's blank lines around the report would
  // be records with no text.
  logging::error(kConnUiLogTarget, "Failed: {}", error.to_string());
  output_str(fmt::format("\r\nFailed: {}\r\n", error.report()));
  std::lock_guard lock(told_->mutex);
  // Must follow output_str, whose send clears the record; stored earlier, the failure would be
  // forgotten at once and reported again by an outer step.
  told_->failure = error;
}

bool ConnectionUI::test_alive() const {
  // The channel may still accept a request while the window is ending, so the result after the
  // pause decides. The empty outputs carry no changes, but they do clear the told failure like any
  // other send.
  if (!send(UIRequest{UIRequest::Output{}})) return false;
  std::this_thread::sleep_for(kAlivePause);
  return send(UIRequest{UIRequest::Output{}}).has_value();
}

}  // namespace mux
