#include "gui/window-defaults/window-defaults.h"

#include <mutex>

namespace gui::window_defaults {

namespace {

struct Defaults {
  std::mutex mutex;
  std::string class_name{kDefaultWindowClass};
  std::optional<config::GuiPosition> position;
};

Defaults& defaults() {
  static Defaults d;
  return d;
}

}  // namespace

std::string get_window_class() {
  std::lock_guard lock(defaults().mutex);
  return defaults().class_name;
}

void set_window_class(std::string name) {
  std::lock_guard lock(defaults().mutex);
  defaults().class_name = std::move(name);
}

void set_window_position(config::GuiPosition position) {
  std::lock_guard lock(defaults().mutex);
  defaults().position = std::move(position);
}

std::optional<config::GuiPosition> take_window_position() {
  std::lock_guard lock(defaults().mutex);
  return std::exchange(defaults().position, std::nullopt);
}

}  // namespace gui::window_defaults
