/*
 * Runs socat with two linked pseudo-terminals and waits for their links to appear in the object's
 * temporary directory.
 */
#include "test-support/socat-pair.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace test_support {

SocatPair::SocatPair() {
  device_ = dir_.path().string() + "/device";
  far_end_ = dir_.path().string() + "/far";
  BackgroundChildOptions options;
  options.argv = {"/usr/bin/socat", "pty,raw,echo=0,link=" + device_,
                  "pty,raw,echo=0,link=" + far_end_};
  auto socat = BackgroundChild::start(options);
  if (!socat) return;
  socat_ = std::move(*socat);
  // Waits at most about 200 x 20 ms = 4 s and reports no failure itself; `ready()` tells.
  for (int i = 0; i < 200 && !ready(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

bool SocatPair::ready() const {
  return socat_ && std::filesystem::exists(device_) && std::filesystem::exists(far_end_);
}

}  // namespace test_support
