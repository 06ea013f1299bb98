// The terminal window behind the front end's window host.

#include "gui/app/term-window-maker.h"

#include "gui/app/startup-task.h"
#include "gui/frontend/connection-host.h"
#include "gui/frontend/spawn.h"
#include "gui/term-window/term-window.h"

namespace gui::app {
namespace {

executor::Task<errors::Result<window::NativeWindow>> make_term_window(mux::WindowId mux_window) {
  auto made = co_await term_window::TermWindow::new_window(mux_window);
  if (!made) co_return std::unexpected(made.error());
  auto box = made->lock();
  if (!box) co_return errors::failf("the window of mux window {} closed as it opened", mux_window);
  std::optional<window::NativeWindow> handle = box->borrow()->window();
  if (!handle) co_return errors::failf("the window of mux window {} has no handle", mux_window);
  co_return *handle;
}

}  // namespace

void install_term_windows() {
  frontend::install_term_window_maker(frontend::TermWindowMaker{
      make_term_window,
      [](const window::NativeWindow& window, mux::WindowId mux_window) {
        // The window switches on its own turn; the completion is not awaited.
        (void)window.notify(window_notif::TermWindowNotif{window_notif::TermWindowNotif::SwitchToMuxWindow{mux_window}});
      },
  });
  frontend::set_spawn_cell_size(compute_cell_pixel_size);
}

}  // namespace gui::app
