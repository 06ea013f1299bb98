// Answering a connection window's requests, with a window and without.

#include "mux/connect-ui/ui-loop.h"

#include <thread>
#include <type_traits>
#include <variant>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "logging/log.h"
#include "mux/connect-ui/password-host.h"
#include "mux/log-targets.h"
#include "vantile/input/input-event.h"
#include "vantile/line-editor/line-editor.h"

namespace mux {
namespace {

// The longest an idle loop waits before it looks again at whether the pane is gone.
constexpr std::chrono::milliseconds kReceiveTimeout{200};

// The next request (none: the pane is gone), waiting in turns so that a
// closed channel or a closed pane is seen soon.
errors::Result<std::optional<UIRequest>> next_request(executor::Receiver<UIRequest>& requests,
                                                      const std::function<bool()>& pane_gone) {
  while (true) {
    // There are two kinds of nothing here: an error means the channel is closed and ends the loop,
    // while an empty value means the turn timed out and another one follows.
    auto received = requests.recv_timeout(kReceiveTimeout);
    if (!received) return errors::failf("recv_timeout: {}", received.error().to_string());
    // This check comes before the request is handed out, so one that arrives after the pane has
    // gone is dropped, and its responder reports that the window closed. An empty function skips
    // the check.
    if (pane_gone && pane_gone()) return std::optional<UIRequest>();
    if (*received) return std::move(*received);
  }
}

errors::Result<std::string> read_prompt(vantile::TerminalDevice& terminal,
                                        const UIRequest::Input& input) {
  vantile::LineEditor editor(terminal);
  editor.set_prompt(input.prompt);
  vantile::BasicEditorHost plain;
  PasswordEditorHost hidden;
  // The cast gives both arms of the conditional one type, since the two hosts are different
  // classes. Both are declared outside it so that the chosen one outlives the read.
  vantile::EditorHost& host = input.echo ? static_cast<vantile::EditorHost&>(plain) : hidden;
  auto line = editor.read_line(host);
  // The outer failure is the terminal's. An empty line inside a successful result means that the
  // user cancelled, which the asker also receives as an error.
  if (!line) return std::unexpected(line.error().to_error());
  if (!*line) return errors::fail(input.echo ? "prompt cancelled" : "password entry was cancelled");
  return std::move(**line);
}

// Shows the prompt and waits for a key press; other input is dropped.
errors::Result<void> await_any_key(vantile::TerminalDevice& terminal,
                                   const UIRequest::AnyKey& request) {
  const surface::Change shown[] = {surface::Change::text(request.prompt)};
  if (auto rendered = terminal.render(shown); !rendered)
    return std::unexpected(rendered.error().to_error());
  while (true) {
    // No timeout: the poll may wait as long as the user does. A return without an event, or with
    // one that isn't a key press, goes round again.
    auto event = terminal.poll_input(std::nullopt);
    if (!event) return std::unexpected(event.error().to_error());
    if (*event && is_key_press(**event)) return {};
  }
}

// Trailing zeros of a fraction dropped: "1.50" reads "1.5", "2.000" reads "2".
std::string trimmed_fraction(std::int64_t whole, std::int64_t fraction, int digits) {
  // Returning early also protects the trimming below, which would otherwise remove every zero and
  // leave a bare decimal point.
  if (fraction == 0) return fmt::format("{}", whole);
  // The padding keeps the fraction's leading zeros: 1001 ms is 1 whole second and 1000000 ns,
  // written with 9 digits as "1.001000000" and trimmed to "1.001".
  std::string text = fmt::format("{}.{:0{}}", whole, fraction, digits);
  while (text.back() == '0') text.pop_back();
  return text;
}

std::string debug_text(const std::vector<surface::Change>& changes) {
  std::vector<std::string> parts;
  parts.reserve(changes.size());
  for (const auto& change : changes) parts.push_back(change.debug_string());
  return fmt::format("[{}]", fmt::join(parts, ", "));
}

}  // namespace

std::string duration_text(std::chrono::nanoseconds duration) {
  // A negative duration reads "0ns". Without the clamp it would match none of the larger units and
  // be written as a negative count of nanoseconds.
  const std::int64_t ns = std::max<std::int64_t>(duration.count(), 0);
  if (ns >= 1'000'000'000) {
    return trimmed_fraction(ns / 1'000'000'000, ns % 1'000'000'000, 9) + "s";
  }
  if (ns >= 1'000'000) return trimmed_fraction(ns / 1'000'000, ns % 1'000'000, 6) + "ms";
  if (ns >= 1'000) return trimmed_fraction(ns / 1'000, ns % 1'000, 3) + "µs";
  return fmt::format("{}ns", ns);
}

errors::Result<void> run_connection_ui_loop(vantile::TerminalDevice& terminal,
                                            executor::Receiver<UIRequest>& requests,
                                            const CountdownClock& clock,
                                            const std::function<bool()>& pane_gone) {
  while (true) {
    auto next = next_request(requests, pane_gone);
    if (!next) return std::unexpected(std::move(next.error()));
    // A vanished pane ends the loop as a success, the same as a close request, so the caller
    // reports no error for either.
    if (!*next) return {};
    // Points into this turn's local. When the turn ends the request is destroyed, and a responder
    // that was not used answers with an error.
    UIRequest* request = &**next;
    if (std::holds_alternative<UIRequest::Close>(request->value)) return {};
    if (auto* output = std::get_if<UIRequest::Output>(&request->value)) {
      // A failed output ends the loop, since no one is waiting for its result. Failures of prompts
      // and sleeps go to the asker instead, and the loop carries on.
      if (auto rendered = terminal.render(output->changes); !rendered) {
        return std::unexpected(rendered.error().to_error());
      }
    } else if (auto* input = std::get_if<UIRequest::Input>(&request->value)) {
      input->respond.respond(read_prompt(terminal, *input));
    } else if (auto* key = std::get_if<UIRequest::AnyKey>(&request->value)) {
      key->respond.respond(await_any_key(terminal, *key));
    } else if (auto* sleep = std::get_if<UIRequest::Sleep>(&request->value)) {
      // The countdown runs on this thread, so requests sent meanwhile stay queued until it is
      // over.
      auto counted = run_countdown(terminal, sleep->reason, sleep->duration, clock);
      if (counted) {
        sleep->respond.respond({});
      } else {
        sleep->respond.respond(std::unexpected(counted.error().to_error()));
      }
    }
  }
}

errors::Result<void> run_connection_window(VantileTerminal& terminal,
                                           executor::Receiver<UIRequest> requests,
                                           bool disable_close_delay, const CountdownClock& clock) {
  auto looped =
      run_connection_ui_loop(terminal, requests, clock, [&] { return terminal.pane_gone(); });
  // Only a closed channel or a failed output gets here. The reason is logged before the countdown
  // so that the record exists even if the window can't be drawn on.
  if (!looped) {
    logging::error(kConnUiLogTarget, "while running ConnectionUI loop: {}",
                   looped.error().report());
    // Keeps the window open for a while after the failure so that its contents can be read. The
    // results of drawing are ignored because the terminal itself may be what failed.
    if (!disable_close_delay) {
      const surface::Change told[] = {surface::Change::text(std::string(kCloseNowPrompt) + "\r\n")};
      (void)terminal.render(told);
      (void)run_countdown(terminal, kCloseDelayReason, kCloseDelay, clock,
                          KeyDuringCountdown::EndsIt);
    }
  }
  { auto release = std::move(requests); }
  // The receiver is released first, so queued requests are answered with an error and later sends
  // fail. A failure of the loop isn't passed on here; the log holds it.
  return {};
}

// Answers every request that carries a responder, so no asker is left waiting. A close has no
// branch here, so the caller has to recognise it.
void answer_headless(UIRequest& request) {
  if (auto* output = std::get_if<UIRequest::Output>(&request.value)) {
    // The check avoids building the text of all the changes when the trace level is off.
    if (logging::enabled(logging::Level::Trace, kConnUiLogTarget)) {
      logging::trace(kConnUiLogTarget, "Output: {}", debug_text(output->changes));
    }
  } else if (auto* input = std::get_if<UIRequest::Input>(&request.value)) {
    input->respond.respond(errors::fail("Input requested from headless context"));
  } else if (auto* key = std::get_if<UIRequest::AnyKey>(&request.value)) {
    key->respond.respond(errors::fail("Input requested from headless context"));
  } else if (auto* sleep = std::get_if<UIRequest::Sleep>(&request.value)) {
    // Logged before the wait, so the reason for the pause is in the log while it lasts. The answer
    // follows the sleep, which makes the asker wait the full duration.
    logging::error(kConnUiLogTarget, "{} (sleeping for {})", sleep->reason,
                   duration_text(sleep->duration));
    std::this_thread::sleep_for(sleep->duration);
    sleep->respond.respond({});
  }
}

}  // namespace mux
