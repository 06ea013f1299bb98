#include "logging/log.h"
#include "pty/log-targets.h"
#include "pty/serial/serial-pty.h"

namespace pty {

std::unique_ptr<ChildKiller> SerialChild::clone_killer() const {
  return std::make_unique<SerialChildKiller>();
}

// A serial line has no exit: the connection ends when the device goes away,
// which shows as the reader reaching its end or the modem lines no longer
// being readable. The carrier state itself says nothing (many cables do not
// wire it), and a port that has no modem lines at all stays connected until
// it fails the same way.
errors::Result<ExitStatus> SerialChild::wait() {
  while (true) {
    if (loss_->wait_for(line_check_interval_)) return ExitStatus::with_exit_code(1);
    if (auto lines = port_->carrier_detect(); !lines) {
      logging::error(kSerialLogTarget, "Error reading carrier detect: {}", lines.error());
      loss_->record(lines.error().to_string());
      return ExitStatus::with_exit_code(1);
    }
  }
}

}  // namespace pty
