// The process-wide window class and next window position.

#include "gui/app/window-class.h"

#include <mutex>

#include "gui-subcommands/shared-args.h"

namespace gui::app {
namespace {

// Guards both values below; each function here holds it for its whole body.
std::mutex mutex;
std::optional<std::string> window_class;
std::optional<config::GuiPosition> next_position;

}  // namespace

void set_window_class(std::string value) {
  std::lock_guard lock(mutex);
  window_class = std::move(value);
}

std::string get_window_class() {
  std::lock_guard lock(mutex);
  // The default stands in only while no class was set; an empty string that was set is returned as
  // it is.
  return window_class.value_or(std::string(gui_subcommands::kDefaultWindowClass));
}

void set_window_position(config::GuiPosition position) {
  std::lock_guard lock(mutex);
  next_position = std::move(position);
}

std::optional<config::GuiPosition> take_window_position() {
  std::lock_guard lock(mutex);
  // Reading and clearing share one lock, so two callers can't both get the same position.
  return std::exchange(next_position, std::nullopt);
}

}  // namespace gui::app
