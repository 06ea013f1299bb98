/*
 * Runs a Lua prompt on the overlay's own thread. Each round prints log records not shown before,
 * reads a line, has evaluate_on_gui_thread run it and prints the reply. Two Lua contexts are in
 * play: the overlay's own checks lines while they are typed, and the configuration's, if there is
 * one, runs them. The time of the last record shown and the history path are shared by the
 * overlays of the process, each behind its own mutex.
 */
#include "gui/overlay/debug-overlay.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <mutex>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "config/frontend/version-info.h"
#include "executor/channel/channel.h"
#include "executor/schedule/spawn.h"
#include "gui/lua-gui/gui-win.h"
#include "gui/overlay/lua-overlays.h"
#include "gui/overlay/repl-eval.h"
#include "gui/overlay/terminal-io.h"
#include "lua-api/corvane/lua-context.h"
#include "lua-api/time-funcs/scheduled-callbacks.h"
#include "lua-support/main-thread.h"
#include "startup-env/directories.h"
#include "startup-env/ring-log.h"
#include "vantile/line-editor/line-editor.h"

namespace gui::overlay {

namespace {

using surface::Change;

std::mutex& shown_mutex() {
  static std::mutex mutex;
  return mutex;
}
// Time of the last record handed out, unset before the first. Shared between overlays, so a record
// shown in one is not repeated in another; access it with shown_mutex held.
std::optional<std::chrono::system_clock::time_point>& latest_shown() {
  static std::optional<std::chrono::system_clock::time_point> latest;
  return latest;
}

// A level without a case gets 13, matching the "TRACE" that level_label gives it.
std::uint8_t level_color(logging::Level level) {
  switch (level) {
    case logging::Level::Error:
      return 1;
    case logging::Level::Warn:
      return 9;
    case logging::Level::Info:
      return 2;
    case logging::Level::Debug:
      return 12;
    default:
      return 13;
  }
}

std::string_view level_label(logging::Level level) {
  switch (level) {
    case logging::Level::Error:
      return "ERROR";
    case logging::Level::Warn:
      return "WARN";
    case logging::Level::Info:
      return "INFO";
    case logging::Level::Debug:
      return "DEBUG";
    default:
      return "TRACE";
  }
}

std::vector<Change> new_log_records() {
  std::vector<Change> changes;
  // Held for the whole pass, so two overlays cannot pick up the same record. Records count as
  // shown from here on, before they are rendered.
  std::lock_guard lock(shown_mutex());
  for (const auto& entry : startup_env::get_log_lines()) {
    if (latest_shown() && entry.then <= *latest_shown()) continue;
    latest_shown() = entry.then;
    // The offset is added to the time point itself, so that formatting it without a time zone
    // prints the local clock. Milliseconds are printed apart and padded: 7 ms after 12:00:01 reads
    // 12:00:01.007.
    const auto local = entry.then + entry.utc_offset;
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(local.time_since_epoch()).count() % 1000;
    changes.push_back(Change::text(fmt::format("{:%H:%M:%S}.{:03} ",
                                               std::chrono::floor<std::chrono::seconds>(local), millis)));
    changes.emplace_back(Change::Attribute{
        cell::AttributeChange::of_foreground(cell::ColorAttribute::palette(level_color(entry.level)))});
    changes.push_back(Change::text(level_label(entry.level)));
    // Resets the colour so that it stays on the label; the reset after the target does the same
    // for bold.
    changes.emplace_back(Change::AllAttributes{});
    changes.emplace_back(Change::Attribute{cell::AttributeChange::of_intensity(cell::Intensity::Bold)});
    changes.push_back(Change::text(" " + entry.target));
    changes.emplace_back(Change::AllAttributes{});
    std::string message = terminal_lines(entry.msg);
    changes.push_back(Change::text(" > " + message));
  }
  return changes;
}

// What the line editor is told while reading a line.
class LuaReplHost final : public EscapeCancelsHost {
 public:
  explicit LuaReplHost(lua_State* L) : L_(L) {}
  std::vector<vantile::OutputPiece> render_preview(std::string_view line) override {
    if (line.empty()) return {};
    // Runs on the overlay's thread, hence against the overlay's own state and not the
    // configuration's, which belongs to the GUI thread.
    if (auto message = check_repl_line(L_, line)) return {vantile::OutputPiece::text(*message)};
    return {};
  }

 private:
  // Borrowed: run_debug_overlay holds the context for as long as this host lives.
  lua_State* L_;
};

// The prompt's globals: the module as `corvane`, the window it covers as
// `window`.
errors::Result<void> set_prompt_globals(lua_State* L, mux::WindowId window_id) {
  if (luaL_dostring(L, "corvane = require 'corvane'") != LUA_OK) {
    // lua_tostring gives null for an error value that is neither string nor number. The text is
    // copied before the pop, after which Lua may collect it.
    std::string message = lua_tostring(L, -1) ? lua_tostring(L, -1) : "error";
    lua_pop(L, 1);
    return errors::failf("debug overlay: {}", message);
  }
  // Done anew for each line, so `window` is this overlay's window even if an earlier line, or
  // another overlay using the same context, had set it.
  if (auto pushed = lua_gui::push_gui_win(L, window_id); !pushed) return pushed;
  lua_setglobal(L, "window");
  return {};
}

// Hands the line to the GUI thread and waits for the reply. The line runs
// in the configuration's context, where the window's events and timers
// run, so that a handler or a timer it starts runs as one of the
// configuration's would; `own` when there is no such context.
std::string evaluate_on_gui_thread(const lua_support::LuaContext& own, mux::WindowId window_id,
                                   std::string line) {
  auto [tx, rx] = executor::channel<std::string>();
  // The lambda captures nothing and takes everything as parameters: those are moved into the
  // coroutine's frame, while captures would die with the temporary lambda at the end of this
  // statement.
  executor::spawn([](lua_support::LuaContext own, mux::WindowId window_id, std::string line,
                     executor::Sender<std::string> tx) -> executor::Task<void> {
    lua_support::LuaContext lua = lua_support::with_lua_config_on_main_thread(
        [](lua_support::LuaContext context) { return context; });
    if (!lua) lua = own;
    if (auto set = set_prompt_globals(lua->get(), window_id); !set) {
      (void)tx.send(set.error().to_string());
      co_return;
    }
    std::string reply = co_await evaluate_repl_line(lua, std::move(line));
    // Outside an event a timer waits for the end of a load, which the
    // prompt is not: it is armed here.
    if (auto armed = lua_api::time_funcs::arm_pending_callbacks(lua->get()); !armed) {
      reply += "\n" + armed.error().to_string();
    }
    (void)tx.send(std::move(reply));
  }(own, window_id, std::move(line), std::move(tx)))
      .detach();
  // Blocks until the GUI thread has replied, so this must not be called on the GUI thread: the
  // task could then never run. When recv yields nothing, the fixed text becomes the reply and the
  // prompt goes on.
  auto reply = rx.recv();
  if (!reply) return "returning result not to fail";
  return std::move(*reply);
}

std::mutex& history_mutex() {
  static std::mutex mutex;
  return mutex;
}
std::filesystem::path& history_override() {
  static std::filesystem::path path;
  return path;
}

std::filesystem::path history_file() {
  std::lock_guard lock(history_mutex());
  // An empty path means no override. The path is returned by value, so the caller can use it after
  // the lock is released.
  if (!history_override().empty()) return history_override();
  return startup_env::data_dir() / "repl-history";
}

}  // namespace

void set_repl_history_file(std::filesystem::path file) {
  std::lock_guard lock(history_mutex());
  // An overlay already running keeps the path it read at its start.
  history_override() = std::move(file);
}

bool append_history_line(const std::filesystem::path& file, std::string_view line) {
  // A missing data directory is made private.
  if (const auto dir = file.parent_path(); !dir.empty()) {
    std::error_code ec;
    // Permissions are set just on a directory created here; an existing one keeps its mode. Errors
    // are not reported at this point, since a directory that is still missing makes the open below
    // fail.
    if (!std::filesystem::exists(dir, ec) && std::filesystem::create_directories(dir, ec)) {
      std::filesystem::permissions(dir, std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::replace, ec);
    }
  }
  // O_NOFOLLOW makes the open fail when the file itself is a symbolic link. The mode 0600 applies
  // on creation and leaves an existing file's mode alone.
  const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  std::string text = std::string(line) + "\n";
  // Line and newline go out in one append, so that lines from several overlays do not mix. A short
  // write counts as failure.
  const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return ok;
}

errors::Result<void> run_debug_overlay(mux::VantileTerminal& terminal, DebugOverlayArgs args) {
  terminal.set_mouse_reporting(false);
  // A bare context of the prompt's own, for the checks of lines as they
  // are typed on this thread, and for the lines when the configuration has
  // no context.
  auto context = lua_api::make_lua_context("");
  if (!context) return std::unexpected(std::move(context.error()));
  lua_support::LuaContext lua = *context;
  lua_State* L = lua->get();
  std::string lua_version;
  lua_getglobal(L, "_VERSION");
  if (const char* v = lua_tostring(L, -1)) lua_version = v;
  lua_pop(L, 1);

  const std::filesystem::path history = history_file();
  LuaReplHost host(L);
  // A history file that cannot be opened just means starting with an empty history.
  if (std::ifstream in(history); in) {
    for (std::string line; std::getline(in, line);) {
      // getline strips the newline but leaves the carriage return of a CRLF file.
      if (line.ends_with('\r')) line.pop_back();
      host.history().add(line);
    }
  }

  const Change title = Change::Title{"Debug"};
  if (auto r = render_changes(terminal, std::span(&title, 1)); !r) return r;
  const Change banner = Change::text(fmt::format(
      "Debug Overlay\r\ntondrel-tty version: {} (build {}) {}\r\nWindow Environment: {}\r\nLua Version: {}\r\n{}\r\n"
      "Enter lua statements or expressions and hit Enter.\r\nPress ESC or CTRL-D to exit\r\n",
      config::release_version(), config::version_info(), config::target_triple(), args.window_environment,
      lua_version,
      args.renderer));
  if (auto r = render_changes(terminal, std::span(&banner, 1)); !r) return r;

  while (true) {
    // Checked before every prompt, so records logged while a line ran appear ahead of the next
    // prompt.
    const auto records = new_log_records();
    if (!records.empty()) {
      if (auto r = render_changes(terminal, records); !r) return r;
    }
    // A new editor each round; the history survives because it lives in `host`.
    vantile::LineEditor editor(terminal);
    editor.set_prompt("> ");
    auto line = editor.read_line(host);
    if (!line) {
      // Ctrl-D ends the prompt like Escape does.
      if (line.error().display() == "End Of File") return {};
      return std::unexpected(line.error().to_error());
    }
    // A read that succeeds without a line is a cancelled prompt and ends the overlay; an empty
    // line merely prompts again.
    if (!*line) return {};
    if ((*line)->empty()) continue;
    const std::string& text = **line;
    const auto newest = host.history().last();
    // Only a repeat of the newest entry is skipped: entering a, a, b, a stores a, b, a. The result
    // of the append is ignored, so the prompt works without a writable file.
    if (!newest || host.history().get(*newest) != std::string_view(text)) {
      host.history().add(text);
      append_history_line(history, text);
    }
    std::string reply = evaluate_on_gui_thread(lua, args.window_id, text);
    // A reply of "nil" is not printed, which keeps lines without a result quiet.
    if (reply == "nil") continue;
    const Change shown = Change::text(terminal_lines(reply));
    if (auto r = render_changes(terminal, std::span(&shown, 1)); !r) return r;
  }
}

}  // namespace gui::overlay
