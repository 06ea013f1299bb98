#pragma once

// A headless sway for tests: wlroots' headless back end with the pixman
// renderer, one output, in a runtime directory of its own (removed
// afterwards), stopped when the object goes. wlroots refuses to run as
// root, so a test run as root starts it as the unprivileged user nobody;
// root's clients still reach its socket. sway offers what weston lacks: key
// injection (wtype's virtual keyboard) and the primary selection.
//
// With no input devices the seat has no keyboard until wtype makes one, and
// sway 1.7 sends a client the keyboard's enter only when the focus changes,
// so a window mapped before gets no keys: `hold_keyboard` keeps a virtual
// keyboard, `refocus` moves the focus away and back, then `type` sends keys.
//
//   auto sway = test_support::SwayServer::start();
//   if (!sway) GTEST_SKIP() << sway.error().to_string();
//   run_child({"grim", "-t", "ppm", "shot.ppm"}, (*sway)->client_env());

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "errors/error.h"
#include "test-support/background-process.h"
#include "test-support/child-process.h"
#include "test-support/temp-dir.h"

namespace test_support {

struct SwayOptions {
  int width = 1280;
  int height = 800;
  // The output's integer scale: its size in surface units is the size
  // above divided by it.
  int scale = 1;
  // Every window floats at the size it asks for instead of being tiled.
  bool floating = false;
};

class SwayServer {
 public:
  // The programs a compositor needs (sway; setpriv to leave root) and those
  // of `extra` that are missing; empty when all are there.
  static std::vector<std::string> missing_programs(const std::vector<std::string>& extra = {});
  static errors::Result<std::unique_ptr<SwayServer>> start(const SwayOptions& options = {});
  ~SwayServer();
  SwayServer(const SwayServer&) = delete;
  SwayServer& operator=(const SwayServer&) = delete;

  // An absolute path, which the client library takes as is.
  std::string socket_path() const { return (runtime_dir_->path() / socket_name_).string(); }
  const std::filesystem::path& runtime_dir() const { return runtime_dir_->path(); }
  // XDG_RUNTIME_DIR and WAYLAND_DISPLAY for a client, DISPLAY emptied so
  // that nothing falls back to X11.
  EnvOverrides client_env() const;
  // What the compositor has logged so far.
  std::string log() const;

  // swaymsg with `args`, run as the compositor's user on its socket; its
  // standard output, or an error with what it said.
  errors::Result<std::string> swaymsg(const std::vector<std::string>& args) const;

  // A virtual keyboard (wtype) kept until the returned process goes; waits
  // until the compositor lists it.
  errors::Result<std::unique_ptr<BackgroundChild>> hold_keyboard() const;
  // Moves the focus to another workspace and back, so that the focused
  // window is sent the keyboard's enter.
  errors::Result<void> refocus() const;
  // wtype with `args` (text, -M/-m modifiers, -k keys, -P/-p key presses).
  errors::Result<void> type(const std::vector<std::string>& args) const;

 private:
  SwayServer(std::unique_ptr<TempDir> runtime_dir, std::string socket_name,
             BackgroundProcess process)
      : runtime_dir_(std::move(runtime_dir)),
        socket_name_(std::move(socket_name)),
        process_(std::move(process)) {}

  // Declared first: removed after the compositor has stopped.
  std::unique_ptr<TempDir> runtime_dir_;
  std::string socket_name_;
  BackgroundProcess process_;
};

}  // namespace test_support
