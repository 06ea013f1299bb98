#include "gui/window-ports/post-to-window.h"

#include "gui/window-notif/term-window-notif.h"

namespace gui::window_ports {

void post_to_window(const window::NativeWindow& handle, PostedWork work) {
  (void)handle.notify(
      window_notif::TermWindowNotif{window_notif::TermWindowNotif::Apply{std::move(work)}});
}

}  // namespace gui::window_ports
