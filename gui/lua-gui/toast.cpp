// The process's toast sink: the desktop's notification service unless a
// test put another in its place.

#include "gui/lua-gui/toast.h"

#include <mutex>

#include "desktop-notify/show-notification.h"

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
    desktop_notify::Toast shown{std::move(toast.title), std::move(toast.message), std::move(toast.url),
                                std::nullopt};
    if (toast.timeout) {
      shown.timeout = std::chrono::seconds(toast.timeout->seconds) +
                      std::chrono::nanoseconds(toast.timeout->nanoseconds);
    }
    desktop_notify::show_notification(std::move(shown));
    return;
  }
  sink(std::move(toast));
}

}  // namespace gui::lua_gui
