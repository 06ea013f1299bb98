#pragma once

// The GUI thread's window-system connection as the window handle reaches it,
// and the window records of its table. The X11 and Wayland back ends derive
// from these: the X11 record checks that its window still has the handle's
// id and holds its mutex around an operation, the Wayland record borrows its
// state exclusively.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "errors/error.h"
#include "window/common/window-ops.h"

namespace window {

class WindowRecord {
 public:
  virtual ~WindowRecord() = default;
  // Runs `body` on the window's state, guarded as the back end requires.
  // Fails with "window {} has been destroyed" when the record's window is
  // gone although the record is still reachable.
  virtual errors::Result<void> with_ops(
      const std::function<errors::Result<void>(WindowOps&)>& body) = 0;
};

class Connection {
 public:
  enum class Kind { X11, Wayland };

  virtual ~Connection() = default;
  virtual Kind kind() const = 0;
  // A new reference to the record of window `id`, none when it is not in the table.
  virtual std::shared_ptr<WindowRecord> window_by_id(std::uint64_t id) = 0;

  // A new reference to the calling thread's connection: only the GUI thread
  // has one, once start-up has stored it.
  static std::shared_ptr<Connection> get();
  // GUI start-up, on the GUI thread; nullptr empties the slot again.
  static void set_for_this_thread(std::shared_ptr<Connection> connection);
};

}  // namespace window
