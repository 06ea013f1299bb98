#pragma once

// A serial device (a USB serial adapter, a console cable) presented as a
// pseudo-terminal, so that a pane can be a terminal on it. Nothing is
// started: spawning gives a SerialChild that stands for the connection and
// ends only when the device goes away.
//
//   pty::SerialPtySystem serial("/dev/ttyUSB0");
//   serial.baud = 115200;
//   auto pair = serial.openpty({});

#include <chrono>
#include <memory>
#include <string>

#include "pty/serial/serial-port.h"
#include "pty/system/pty-system.h"

namespace pty {

class SerialPtySystem : public PtySystem {
 public:
  // 9600 baud, 8 data bits, no parity, one stop bit, XON/XOFF flow control.
  explicit SerialPtySystem(std::string port) : port(std::move(port)) {}

  // The size is ignored: a serial line has none.
  errors::Result<PseudoTerminalPair> openpty(PtySize size) override;

  std::string port;
  std::uint32_t baud = 9600;
  StopBits stop_bits = StopBits::One;
  Parity parity = Parity::None;
  FlowControl flow_control = FlowControl::XonXoff;
  std::uint8_t char_size = 8;
  // How often the connection's wait() looks at the modem lines.
  std::chrono::milliseconds line_check_interval{5000};
  // How long reads and writes on the device wait.
  std::chrono::milliseconds io_timeout{50};
};

// The connection on a serial pane: it never exits by itself; wait() returns
// exit code 1 once the modem lines can no longer be read.
class SerialChild : public Child {
 public:
  SerialChild(std::shared_ptr<SerialPort> port, std::chrono::milliseconds line_check_interval)
      : port_(std::move(port)), line_check_interval_(line_check_interval) {}

  std::string debug_string() const override { return "SerialChild"; }
  // There is no process to end: the port closes when the pane drops its
  // reader, writer and this child, which is what ending a serial pane means,
  // so a kill has nothing left to do and succeeds.
  errors::Result<void> kill() override { return {}; }
  std::unique_ptr<ChildKiller> clone_killer() const override;
  errors::Result<std::optional<ExitStatus>> try_wait() override { return std::nullopt; }
  errors::Result<ExitStatus> wait() override;
  std::optional<std::uint32_t> process_id() const override { return std::nullopt; }

 private:
  std::shared_ptr<SerialPort> port_;
  std::chrono::milliseconds line_check_interval_;
};

class SerialChildKiller : public ChildKiller {
 public:
  std::string debug_string() const override { return "SerialChildKiller"; }
  // As SerialChild::kill: the port closes with the pane's objects.
  errors::Result<void> kill() override { return {}; }
  std::unique_ptr<ChildKiller> clone_killer() const override {
    return std::make_unique<SerialChildKiller>();
  }
};

}  // namespace pty
