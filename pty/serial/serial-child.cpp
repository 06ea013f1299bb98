#include <thread>

#include "logging/log.h"
#include "pty/log-targets.h"
#include "pty/serial/serial-pty.h"

namespace pty {

std::unique_ptr<ChildKiller> SerialChild::clone_killer() const {
  return std::make_unique<SerialChildKiller>();
}

// A serial line has no exit: the connection ends when the device goes away,
// which shows as the modem lines no longer being readable. The carrier
// state itself says nothing (many cables do not wire it), and a port that
// has no modem lines at all stays connected until it fails the same way.
errors::Result<ExitStatus> SerialChild::wait() {
  while (true) {
    std::this_thread::sleep_for(line_check_interval_);
    if (auto lines = port_->carrier_detect(); !lines) {
      logging::error(kSerialLogTarget, "Error reading carrier detect: {}", lines.error());
      return ExitStatus::with_exit_code(1);
    }
  }
}

}  // namespace pty
