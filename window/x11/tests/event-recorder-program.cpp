// A window on the display that $DISPLAY names, printing every window event
// it receives as one line on standard output, for the tests to read while
// they drive the desktop with xdotool. Typed keys are printed in full: this
// program's output is what the tests compare, not a log.
//
// Lines: "ready window=<id> dpi=<default dpi> wm=<name>" once the window is
// mapped, then "event <event>" per event. Commands, one per line on
// standard input, each run as a task on the GUI thread:
//   hold     blocks the GUI thread until "release" (prints "held", then
//            "released"), so that X events pile up for one loop turn;
//   sync     prints "synced";
//   title T  sets the window's title to T;
//   maximize, restore, fullscreen on|off  ask the window manager for that
//            state by name, so that an ask repeated cannot undo the first;
//   decorations D  a configuration whose window_decorations are D
//            ("TITLE|RESIZE", "NONE"), handed to the window;
//   icon     sets a 2×1 icon: opaque red, then half-transparent blue;
//   increments X Y W H  sets the resize increments and base size;
//   screens  prints "screen <name> <w>x<h>+<x>+<y> fps=<n|none> dpi=<d>" per
//            screen, then "screens main=<name> active=<name>";
//   copy clipboard|primary T  offers T on that selection;
//   paste clipboard|primary  prints "pasted <text>" or "paste error <error>";
//   cursor NAME  shows the pointer shape NAME ("Text", "Default", ...) or
//            hides the pointer ("none");
//   gl R G B  enables OpenGL and clears the window to that colour (0-255
//            each), printing "gl cleared" or "gl error <error>";
//   quit     ends the event loop (also at the end of the input).
// Arguments: [--max-fps N] [--class NAME] [--log TARGET] (prints the log
// records of TARGET and its children, debug level and above, as
// "log <message>" lines).

#include <clocale>
#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <fmt/format.h>

#include "executor/schedule/spawn.h"
#include "executor/task/task.h"
#include "logging/log.h"
#include "utf8/encode.h"
#include "window/common/connection.h"
#include "window/common/spawn-queue.h"
#include "window/common/window-config.h"
#include "window/x11/x-connection.h"
#include "window/x11/x-window.h"

namespace {

using window::WindowEvent;

void print(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

std::string key_text(const input_types::KeyCode& key) {
  if (auto c = key.as_char()) {
    if (*c < 0x20 || *c == 0x7f)
      return fmt::format("Char(U+{:04X})", static_cast<std::uint32_t>(*c));
    return fmt::format("Char({})", utf8::encode(*c));
  }
  if (const std::string* text = key.as_composed()) return fmt::format("Composed({})", *text);
  if (auto f = key.as_function()) return fmt::format("Function({})", *f);
  if (auto n = key.as_numpad()) return fmt::format("Numpad({})", *n);
  return std::string(input_types::kind_name(key.kind()));
}

std::string describe(const WindowEvent& event) {
  if (const auto* k = std::get_if<input_types::KeyEvent>(&event)) {
    return fmt::format("key {} {} mods={}", k->key_is_down ? "down" : "up", key_text(k->key),
                       k->modifiers.to_string());
  }
  if (const auto* r = std::get_if<input_types::RawKeyEvent>(&event)) {
    return fmt::format("raw {} code={} mods={}", r->key_is_down ? "down" : "up", r->raw_code,
                       r->modifiers.to_string());
  }
  if (const auto* d = std::get_if<window::event::AdviseDeadKeyStatus>(&event)) {
    return d->status.composing ? fmt::format("dead-key Composing({})", *d->status.composing)
                               : "dead-key None";
  }
  if (const auto* m = std::get_if<window::MouseEvent>(&event)) {
    return fmt::format("mouse {} at {},{} mods={}", m->kind.debug_text(), m->coords.x, m->coords.y,
                       m->modifiers.to_string());
  }
  if (const auto* r = std::get_if<window::event::Resized>(&event)) {
    return fmt::format("resized {}x{} dpi={} live={} state={}", r->dimensions.pixel_width,
                       r->dimensions.pixel_height, r->dimensions.dpi, r->live_resizing,
                       r->window_state.debug_text());
  }
  return window::event_debug_text(event);
}

// Adds or removes the full-screen state. A toggle decided by the state the
// window last saw would undo the first ask when it is repeated after the
// window manager answered it but before the window saw the answer.
executor::Task<void> ask_full_screen(xcb_window_t window, bool on) {
  auto connection = std::dynamic_pointer_cast<window::x11::XConnection>(window::Connection::get());
  if (!connection) co_return;
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = connection->atoms().net_wm_state;
  message.data.data32[0] = on ? 1 : 0;  // _NET_WM_STATE_ADD, _NET_WM_STATE_REMOVE
  message.data.data32[1] = connection->atoms().net_wm_state_fullscreen;
  message.data.data32[3] = 1;  // asked by an application
  xcb_send_event(connection->conn(), 0, connection->root(),
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(connection->conn());
}

struct Hold {
  std::mutex mutex;
  std::condition_variable changed;
  bool held = false;
};

executor::Task<void> hold_gui_thread(Hold* hold) {
  print("held");
  std::unique_lock lock(hold->mutex);
  hold->changed.wait(lock, [&] { return !hold->held; });
  print("released");
  co_return;
}

executor::Task<void> sync_marker() {
  print("synced");
  co_return;
}

// The context stays for the life of the program.
std::shared_ptr<window::egl::GlContext> gl_context;

executor::Task<void> clear_with_gl(window::NativeWindow handle, float red, float green,
                                   float blue) {
#if defined(__SANITIZE_ADDRESS__)
  // Mesa keeps allocations of its own after the library is closed.
  __lsan_disable();
#endif
  if (!gl_context) {
    auto made = co_await handle.enable_opengl();
    if (!made) {
      print(fmt::format("gl error {}", made.error().to_string()));
      co_return;
    }
    gl_context = *made;
  }
  using ClearColorFn = void (*)(float, float, float, float);
  using ClearFn = void (*)(unsigned);
  auto clear_color = reinterpret_cast<ClearColorFn>(gl_context->get_proc_address("glClearColor"));
  auto clear = reinterpret_cast<ClearFn>(gl_context->get_proc_address("glClear"));
  if (clear_color == nullptr || clear == nullptr) {
    print("gl error no glClear");
    co_return;
  }
  window::egl::GlFrame frame = gl_context->begin_frame();
  clear_color(red, green, blue, 1.0f);
  constexpr unsigned kColorBufferBit = 0x4000;
  clear(kColorBufferBit);
  auto finished = handle.finish_frame(frame);
  if (!finished) {
    print(fmt::format("gl error {}", finished.error().to_string()));
    co_return;
  }
  auto again = handle.finish_frame(frame);
  print(fmt::format("gl cleared; again: {}", again ? "ok" : again.error().to_string()));
}

executor::Task<void> print_screens() {
  auto screens = window::Connection::get()->screens();
  if (!screens) {
    print("error " + screens.error().to_string());
    co_return;
  }
  for (const auto& [name, s] : screens->by_name) {
    print(fmt::format("screen {} {}x{}+{}+{} fps={} dpi={}", name, s.rect.width, s.rect.height,
                      s.rect.x, s.rect.y, s.max_fps ? std::to_string(*s.max_fps) : "none",
                      s.effective_dpi));
  }
  print(fmt::format("screens main={} active={}", screens->main.name, screens->active.name));
}

executor::Task<void> paste(window::NativeWindow handle, window::Clipboard which) {
  auto text = co_await handle.get_clipboard(which);
  print(text ? "pasted " + *text : "paste error " + text.error().to_string());
}

window::Clipboard selector(const std::string& name) {
  return name.starts_with("primary") ? window::Clipboard::PrimarySelection
                                     : window::Clipboard::Clipboard;
}

class PrintLogger : public logging::Logger {
 public:
  explicit PrintLogger(std::string target) : target_(std::move(target)) {}
  bool enabled(logging::Level level, std::string_view target) const override {
    return level <= logging::Level::Debug && target.starts_with(target_);
  }
  void log(const logging::Record& record) override { print("log " + std::string(record.message)); }
  void flush() override {}

 private:
  std::string target_;
};

executor::Task<void> wake_up() { co_return; }

executor::Task<void> quit_loop() {
  if (auto connection = window::Connection::get()) connection->terminate_message_loop();
  // The loop sees the flag at its next turn; this task makes that turn come.
  executor::spawn(wake_up()).detach();
  co_return;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  window::WindowConfig config;
  std::string class_name = "org.tondrel.event-recorder";
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--max-fps") config.max_fps = std::stoull(argv[i + 1]);
    if (option == "--class") class_name = argv[i + 1];
    if (option == "--log") {
      logging::set_logger(std::make_unique<PrintLogger>(argv[i + 1]));
      logging::set_max_level(logging::Level::Debug);
    }
  }
  window::set_current_window_config(config);

  auto connection = window::Connection::create_new();
  if (!connection) {
    print(fmt::format("error {}", connection.error().to_string()));
    return 1;
  }
  window::Connection::set_for_this_thread(*connection);
  window::install_spawn_schedulers();

  window::ResolvedGeometry geometry;
  geometry.width = 300;
  geometry.height = 200;
  auto made = window::x11::XWindow::new_window(
      class_name, "event recorder", geometry,
      [](WindowEvent event, const window::NativeWindow&) { print("event " + describe(event)); },
      window::current_window_config());
  if (!made) {
    print(fmt::format("error {}", made.error().to_string()));
    return 1;
  }
  print(fmt::format("ready window={} dpi={} wm={}", made->id(), (*connection)->default_dpi(),
                    (*connection)->window_manager_name()));

  Hold hold;
  const window::NativeWindow handle = *made;
  std::thread commands([&hold, handle] {
    std::string line;
    while (std::getline(std::cin, line)) {
      if (line == "hold") {
        {
          std::lock_guard lock(hold.mutex);
          hold.held = true;
        }
        executor::spawn(hold_gui_thread(&hold)).detach();
      } else if (line == "release") {
        std::lock_guard lock(hold.mutex);
        hold.held = false;
        hold.changed.notify_all();
      } else if (line == "sync") {
        executor::spawn(sync_marker()).detach();
      } else if (line.starts_with("title ")) {
        handle.set_title(line.substr(6));
      } else if (line == "maximize") {
        handle.maximize();
      } else if (line == "restore") {
        handle.restore();
      } else if (line == "fullscreen on" || line == "fullscreen off") {
        executor::spawn(
            ask_full_screen(static_cast<xcb_window_t>(handle.id()), line == "fullscreen on"))
            .detach();
      } else if (line.starts_with("decorations ")) {
        auto decorations = input_types::WindowDecorationFlags::parse(line.substr(12));
        if (!decorations) {
          print("error " + decorations.error().to_string());
          continue;
        }
        window::WindowConfig changed = *window::current_window_config();
        changed.window_decorations = *decorations;
        handle.config_did_change(window::set_current_window_config(changed));
      } else if (line == "icon") {
        const std::uint8_t pixels[8] = {0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0x80};  // R, G, B, A
        handle.set_icon(window::bitmaps::Image::with_rgba32(2, 1, 8, pixels));
      } else if (line.starts_with("increments ")) {
        unsigned x = 0, y = 0, w = 0, h = 0;
        std::sscanf(line.c_str(), "increments %u %u %u %u", &x, &y, &w, &h);
        handle.set_resize_increments({static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y),
                                      static_cast<std::uint16_t>(w),
                                      static_cast<std::uint16_t>(h)});
      } else if (line.starts_with("copy ")) {
        const std::string rest = line.substr(5);
        const std::size_t blank = rest.find(' ');
        handle.set_clipboard(selector(rest),
                             blank == std::string::npos ? "" : rest.substr(blank + 1));
      } else if (line.starts_with("paste ")) {
        executor::spawn(paste(handle, selector(line.substr(6)))).detach();
      } else if (line.starts_with("cursor ")) {
        const std::string name = line.substr(7);
        std::optional<window::MouseCursor> shape;
        for (std::size_t i = 0; i < window::kMouseCursorCount; ++i) {
          const auto candidate = static_cast<window::MouseCursor>(i);
          if (window::mouse_cursor_name(candidate) == name) shape = candidate;
        }
        handle.set_cursor(shape);
      } else if (line == "screens") {
        executor::spawn(print_screens()).detach();
      } else if (line.starts_with("gl ")) {
        unsigned r = 0, g = 0, b = 0;
        std::sscanf(line.c_str(), "gl %u %u %u", &r, &g, &b);
        executor::spawn(clear_with_gl(handle, r / 255.0f, g / 255.0f, b / 255.0f)).detach();
      } else if (line == "quit") {
        break;
      }
    }
    executor::spawn(quit_loop()).detach();
  });
  // The reader may still wait for input when the loop ends on an error.
  commands.detach();
  auto ran = (*connection)->run_message_loop();
  gl_context.reset();  // before the display it was made on
  window::Connection::release_current();
  if (!ran) {
    print(fmt::format("error {}", ran.error().to_string()));
    return 1;
  }
  print("bye");
  return 0;
}
