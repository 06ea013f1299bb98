#pragma once

// A serial device (a USB serial adapter, a console cable) presented as a
// pseudo-terminal, so that a pane can be a terminal on it. Nothing is
// started: spawning gives a SerialChild that stands for the connection and
// ends only when the device goes away.
//
//   pty::SerialPtySystem serial("/dev/ttyUSB0");
//   serial.baud = 115200;
//   auto pair = serial.openpty({});

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "pty/serial/line-loss.h"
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

  // Whether a line this system opened has lost its device.
  bool device_lost() const { return any_lost_->load(); }

 private:
  std::shared_ptr<std::atomic<bool>> any_lost_ = std::make_shared<std::atomic<bool>>(false);
};

// The master of a serial pane, found with dynamic_cast by a pane that tells
// its user about the line.
class SerialMaster : public MasterPty {
 public:
  SerialMaster(std::string port, std::shared_ptr<SerialPort> handle,
               std::shared_ptr<SerialLineLoss> loss)
      : port_(std::move(port)), handle_(std::move(handle)), loss_(std::move(loss)) {}

  errors::Result<void> resize(PtySize) override { return {}; }
  errors::Result<PtySize> get_size() const override { return PtySize{24, 80, 0, 0}; }
  errors::Result<std::unique_ptr<PtyReader>> try_clone_reader() const override;
  errors::Result<std::unique_ptr<PtyWriter>> take_writer() override;
  std::optional<pid_t> foreground_process_group() const override { return std::nullopt; }
  std::optional<int> raw_descriptor() const override { return std::nullopt; }
  std::optional<std::string> tty_name() const override { return std::nullopt; }
  std::optional<termios> get_terminal_attributes() const override { return std::nullopt; }

  // The device path as it was given.
  const std::string& port() const { return port_; }
  // Why the device went away; none while it is there.
  std::optional<std::string> lost_reason() const { return loss_->reason(); }

 private:
  std::string port_;
  std::shared_ptr<SerialPort> handle_;
  std::shared_ptr<SerialLineLoss> loss_;
  bool writer_taken_ = false;
};

// The connection on a serial pane: it never exits by itself; wait() returns
// exit code 1 once the device is gone: the reader saw its end, or the modem
// lines can no longer be read.
class SerialChild : public Child {
 public:
  SerialChild(std::shared_ptr<SerialPort> port, std::shared_ptr<SerialLineLoss> loss,
              std::chrono::milliseconds line_check_interval)
      : port_(std::move(port)), loss_(std::move(loss)), line_check_interval_(line_check_interval) {}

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
  std::shared_ptr<SerialLineLoss> loss_;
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
