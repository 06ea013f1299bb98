#include "gui/app/heap-trim.h"

#include <malloc.h>

#include <chrono>

#include "gui/render-metrics/window-fonts-ahead.h"
#include "window/common/gui-timers.h"

namespace gui::app {

executor::Task<void> trim_heap_after_startup() {
  // The first frames and the fonts they ask for come within it.
  co_await window::gui_sleep(std::chrono::seconds(1));
  // Fonts made ahead for a window that never opened.
  render_metrics::drop_window_fonts_ahead();
  (void)::malloc_trim(0);
}

}  // namespace gui::app
