#pragma once

// A headless Wayland compositor for tests: Weston's headless back end with
// its GL renderer on Mesa's software rasteriser, or its pixman renderer
// where GL does not start, in a runtime directory of its own (removed
// afterwards) and on a socket name of its own, stopped when the object goes.
// The headless back end has no input devices, so the compositor offers no
// seat; the X11 back end (on Xvfb) has one.
//
//   auto weston = test_support::WestonServer::start({.shell = "kiosk-shell.so"});
//   if (!weston) GTEST_SKIP() << "weston is not installed";
//   wl_display_connect(weston->socket_path().c_str());

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "test-support/background-process.h"
#include "test-support/temp-dir.h"

namespace test_support {

struct WestonOptions {
  int width = 640;
  int height = 480;
  int scale = 1;
  // desktop-shell.so lets clients choose their size; kiosk-shell.so makes
  // every toplevel fill the output.
  std::string shell = "desktop-shell.so";
  // Set (":N"): Weston's X11 back end in a window on that X display
  // instead, whose seat has the keyboard and pointer of the X server, so
  // that xdotool's input reaches the compositor's clients.
  std::string x11_display{};
};

class WestonServer {
 public:
  // Nothing when weston is missing or did not open its socket in time.
  static std::optional<WestonServer> start(const WestonOptions& options = {});
  static bool available() { return program_available("weston"); }

  // An absolute path, which the client library takes as is.
  std::string socket_path() const { return (runtime_dir_->path() / socket_name_).string(); }
  const std::filesystem::path& runtime_dir() const { return runtime_dir_->path(); }
  const std::string& socket_name() const { return socket_name_; }
  // What the compositor has logged so far (a client it dropped, say).
  std::string log() const;

 private:
  WestonServer(std::unique_ptr<TempDir> runtime_dir, std::string socket_name,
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
