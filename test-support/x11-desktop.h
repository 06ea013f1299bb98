#pragma once

// A small X11 desktop for tests: Xvfb on a display number of its own, with a
// window manager (openbox) and a settings manager (xsettingsd) when asked,
// each ready before start returns, all stopped when the object goes. The
// peers see a home directory of their own.
//
//   test_support::X11DesktopOptions options;
//   options.xsettings = {"Xft/DPI 147456"};
//   auto desktop = test_support::X11Desktop::start(options);
//   if (!desktop) GTEST_SKIP() << desktop.error().to_string();
//   run_child({"xdotool", "key", "F1"}, desktop->env());

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "errors/error.h"
#include "test-support/child-process.h"
#include "test-support/temp-dir.h"
#include "test-support/xvfb-server.h"

namespace test_support {

struct X11DesktopOptions {
  bool window_manager = true;
  // Lines of an xsettingsd configuration; empty: no settings manager runs.
  std::vector<std::string> xsettings;
  // The window manager's configuration (openbox's rc.xml); empty: the
  // system's, whose Alt+drag moves windows.
  std::string window_manager_config;
  int width = 640;
  int height = 480;
};

class X11Desktop {
 public:
  // The programs the options need, missing ones named; empty when all are there.
  static std::vector<std::string> missing_programs(const X11DesktopOptions& options);
  static errors::Result<std::unique_ptr<X11Desktop>> start(const X11DesktopOptions& options = {});
  ~X11Desktop();

  // ":N"
  const std::string& display() const { return xvfb_.display(); }
  // DISPLAY and HOME for the programs a test runs on this desktop.
  EnvOverrides env() const;
  const TempDir& home() const { return home_; }

  // Waits until the window manager names `window` as the active window, so
  // that it manages and focuses it.
  errors::Result<void> wait_until_active(std::uint32_t window) const;

 private:
  explicit X11Desktop(XvfbServer xvfb) : xvfb_(std::move(xvfb)) {}

  XvfbServer xvfb_;
  TempDir home_;
  std::unique_ptr<BackgroundChild> window_manager_;
  std::unique_ptr<BackgroundChild> settings_manager_;
};

}  // namespace test_support
