#pragma once

// The options the window layer reads, as a plain record that the GUI builds
// from its configuration, and the process-wide current one. A window keeps
// the handle it was made with until the GUI hands it a new one; the
// generation tells two loads apart.
//
//   window::set_current_window_config(options);   // at start and on reload
//   window::WindowConfigHandle config = window::current_window_config();
//   if (config->dpi) ...

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "input-types/window-decoration.h"
#include "window/common/window-frame-style.h"

namespace window {

enum class ImePreeditRendering : std::uint8_t { Builtin, System };

struct WindowConfig {
  // Try Wayland before X11.
  bool enable_wayland = true;
  bool enable_zwlr_output_manager = false;
  // When set, the DPI of every window and screen.
  std::optional<double> dpi;
  // DPI by screen (output) name, consulted before `dpi` on X11.
  std::map<std::string, double> dpi_by_screen;
  // The repaint throttle; 0 counts as 1.
  std::uint64_t max_fps = 60;
  input_types::WindowDecorationFlags window_decorations =
      input_types::WindowDecorationFlags::TITLE | input_types::WindowDecorationFlags::RESIZE;
  // The front end is Software: EGL starts with a software attempt.
  bool software_rendering = false;
  bool use_ime = true;
  ImePreeditRendering ime_preedit_rendering = ImePreeditRendering::Builtin;
  std::optional<std::string> xim_im_name;
  std::optional<std::string> xcursor_theme;
  std::optional<std::uint32_t> xcursor_size;
  bool wayland_window_background_blur = false;
  bool kde_window_background_blur = false;
  // The frame the window draws where the compositor draws none.
  WindowFrameStyle frame;
};

// A shared, immutable configuration and the generation it was loaded under;
// cheap to copy and safe to share between threads.
struct WindowConfigHandle {
  std::shared_ptr<const WindowConfig> config;
  std::uint64_t generation = 0;

  const WindowConfig& operator*() const { return *config; }
  const WindowConfig* operator->() const { return config.get(); }
};

// The current options: the defaults until the GUI sets them. Any thread.
WindowConfigHandle current_window_config();
// Replaces the current options under the next generation. Any thread.
WindowConfigHandle set_current_window_config(WindowConfig config);

}  // namespace window
