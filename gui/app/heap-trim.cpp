#include "gui/app/heap-trim.h"

#include <chrono>

#include "gui/render-metrics/window-fonts-ahead.h"
#include "mux/heap/heap-bounds.h"
#include "window/common/gui-timers.h"

namespace gui::app {

executor::Task<void> trim_heap_after_startup() {
  // The first frames and the fonts they ask for come within it.
  co_await window::gui_sleep(std::chrono::seconds(1));
  // Fonts made ahead for a window that never opened.
  render_metrics::drop_window_fonts_ahead();
  mux::trim_heap_now();
}

}  // namespace gui::app
