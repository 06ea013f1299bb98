#pragma once

// A virtual X display for tests: Xvfb on a display number it picks itself,
// stopped when the object goes.
//
//   auto x = test_support::XvfbServer::start();
//   if (!x) GTEST_SKIP() << "Xvfb is not installed";
//   xcb_connect(x->display().c_str(), nullptr);

#include <optional>
#include <string>

#include "test-support/background-process.h"

namespace test_support {

class XvfbServer {
 public:
  // Nothing when Xvfb is missing or did not start.
  static std::optional<XvfbServer> start(int width = 640, int height = 480);
  static bool available() { return program_available("Xvfb"); }

  // ":N"
  const std::string& display() const { return display_; }

 private:
  XvfbServer(BackgroundProcess process, std::string display)
      : process_(std::move(process)), display_(std::move(display)) {}

  BackgroundProcess process_;
  std::string display_;
};

}  // namespace test_support
