/*
 * Traces an event, then passes it to the callback; the text must be built first, because the event
 * is moved into the call.
 */
#include "window/common/window-event-sender.h"

#include "logging/log.h"
#include "window/log-targets.h"

namespace window {

void WindowEventSender::dispatch(WindowEvent event) {
  if (!window_) return;
  if (logging::enabled(logging::Level::Trace, kEventLogTarget)) {
    logging::trace(kEventLogTarget, "{}", event_debug_text(event));
  }
  callback_(std::move(event), *window_);
}

}  // namespace window
