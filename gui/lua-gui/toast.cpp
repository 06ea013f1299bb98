// The process's toast sink.

#include "gui/lua-gui/toast.h"

#include <mutex>

#include "gui/term-window/log-targets.h"
#include "logging/log.h"

namespace gui::lua_gui {
namespace {

struct SinkSlot {
  std::mutex mutex;
  ToastSink sink;
};

SinkSlot& sink_slot() {
  static SinkSlot* slot = new SinkSlot();
  return *slot;
}

}  // namespace

ToastNotification::Timeout timeout_from_milliseconds(std::uint64_t milliseconds) {
  return {milliseconds / 1000, static_cast<std::uint32_t>((milliseconds % 1000) * 1'000'000)};
}

void set_toast_sink(ToastSink sink) {
  SinkSlot& slot = sink_slot();
  std::lock_guard lock(slot.mutex);
  slot.sink = std::move(sink);
}

void show_toast(ToastNotification toast) {
  ToastSink sink;
  {
    SinkSlot& slot = sink_slot();
    std::lock_guard lock(slot.mutex);
    sink = slot.sink;
  }
  if (!sink) {
    logging::warn(term_window::kTermWindowLogTarget,
                  "toast_notification: desktop notifications are not available yet; "
                  "dropped \"{}\"",
                  toast.title);
    return;
  }
  sink(std::move(toast));
}

}  // namespace gui::lua_gui
