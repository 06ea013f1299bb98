#pragma once

// The events a window delivers to the GUI's callback. The keyboard sends the
// raw and cooked key events and the dead-key advice; the back ends send the
// rest.

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "input-types/key-event.h"

namespace window {

// Whether a dead key or compose sequence is in progress, with the preview
// text to show while it is.
struct DeadKeyStatus {
  std::optional<std::string> composing;  // none: nothing is being composed

  static DeadKeyStatus none() { return {}; }
  static DeadKeyStatus composing_with(std::string preview) { return {std::move(preview)}; }
  friend bool operator==(const DeadKeyStatus&, const DeadKeyStatus&) = default;
};

namespace event {
struct Destroyed {};
struct NeedRepaint {};
struct SetInnerSizeCompleted {};
struct AdviseDeadKeyStatus {
  DeadKeyStatus status;
};
struct DroppedFile {
  std::vector<std::string> paths;
};
// A payload handed to the window's callback by NativeWindow::notify; the
// callback knows its type.
struct Notification {
  std::shared_ptr<std::any> payload;
};
}  // namespace event

using WindowEvent =
    std::variant<event::Destroyed, event::NeedRepaint, event::SetInnerSizeCompleted,
                 input_types::KeyEvent, input_types::RawKeyEvent, event::AdviseDeadKeyStatus,
                 event::DroppedFile, event::Notification>;

// Hands one event to the window's callback on the GUI thread, before it returns.
using WindowEventSink = std::function<void(WindowEvent)>;

}  // namespace window
