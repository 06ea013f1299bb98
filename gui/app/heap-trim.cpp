#include "gui/app/heap-trim.h"

#include <malloc.h>

#include <chrono>

#include "window/common/gui-timers.h"

namespace gui::app {

executor::Task<void> trim_heap_after_startup() {
  // The first frames and the fonts they ask for come within it.
  co_await window::gui_sleep(std::chrono::seconds(1));
  (void)::malloc_trim(0);
}

}  // namespace gui::app
