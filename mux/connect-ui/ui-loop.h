#pragma once

// The two ends that answer a connection window's requests: the UI function
// of a windowed window, which runs the request loop on its in-process
// terminal, and the headless loop, which logs output and refuses prompts.

#include <functional>
#include <string>

#include "errors/error.h"
#include "executor/channel/channel.h"
#include "mux/connect-ui/countdown.h"
#include "mux/connect-ui/ui-request.h"
#include "mux/term-pane/vantile-terminal.h"
#include "vantile/tty/terminal-device.h"

namespace mux {

// The countdown shown before a window whose requesters went away closes,
// under a line that says a key closes it sooner.
inline constexpr std::string_view kCloseDelayReason = "(this window will close automatically)";
inline constexpr std::string_view kCloseNowPrompt = "Press a key to close this window";
inline constexpr std::chrono::seconds kCloseDelay{120};

// Handles requests one at a time. Ends without error on a close request
// or, when `pane_gone` says so, once the user closed the window's pane (it
// is checked before each request and at each receive time-out, so that a
// message sent after the close is not shown where nobody sees it); ends
// with an error when a render fails or every handle is gone
// ("recv_timeout: {}").
errors::Result<void> run_connection_ui_loop(vantile::TerminalDevice& terminal,
                                            executor::Receiver<UIRequest>& requests,
                                            const CountdownClock& clock,
                                            const std::function<bool()>& pane_gone = {});

// The UI function: the loop, then after a failure the error logged and,
// unless `disable_close_delay`, the closing countdown, which a key ends.
// Releases `requests` before it returns, so that later sends fail.
errors::Result<void> run_connection_window(VantileTerminal& terminal,
                                           executor::Receiver<UIRequest> requests,
                                           bool disable_close_delay, const CountdownClock& clock);

// A headless handle's answer to one request other than a close, on the
// requester's thread: output logged, prompts failed, sleeps logged and slept.
void answer_headless(UIRequest& request);

// A duration as the headless log writes it: "120s", "1.5s", "250ms", "1.25µs", "7ns".
std::string duration_text(std::chrono::nanoseconds duration);

}  // namespace mux
