/*
 * Ties one opened serial device to the pseudo-terminal interfaces. openpty opens and configures a
 * SerialPort, then hands it to a slave and a master together with one SerialLineLoss. The master
 * gives out readers on cloned descriptors and a single writer on the shared port, while the slave
 * gives out the child that stands for the connection. A reader that meets the end or a failure
 * records it in the shared loss object, which is what wakes the child's wait() and gives the
 * master its reason.
 */
#include "pty/serial/serial-pty.h"

#include <poll.h>

#include <cerrno>

#include <fmt/format.h>

#include "logging/log.h"
#include "pty/log-targets.h"

namespace pty {
namespace {

class SerialReader : public PtyReader {
 public:
  SerialReader(FileDescriptor fd, std::shared_ptr<SerialLineLoss> loss)
      : fd_(std::move(fd)), loss_(std::move(loss)) {}

  // The device is non-blocking: a read that finds nothing waits in poll
  // rather than returning to the caller. An end or a failure is the device
  // going away: the connection hears of it at once.
  IoResult read(std::span<char> buffer) override {
    while (true) {
      pollfd entry{fd_.raw(), POLLIN, 0};
      // A poll failure or hang-up shows in the read that follows.
      ::poll(&entry, 1, -1);
      // Runs whatever poll reported, so that hang-ups and errors come out as a read result.
      auto n = fd_.read(buffer);
      // The end is returned as an error with os_error 0, not as a count of 0, so a caller's loop
      // stops on the error path.
      if (n && *n == 0) {
        IoError end{0, "EOF on serial port"};
        loss_->record(end.to_string());
        return std::unexpected(std::move(end));
      }
      if (n) return n;
      // A wake-up without data or an interrupted read is no loss of the device: go back to
      // waiting.
      if (n.error().os_error == EAGAIN || n.error().os_error == EINTR) continue;
      logging::error(kSerialLogTarget, "serial read error: {}", n.error().to_string());
      loss_->record(n.error().to_string());
      return n;
    }
  }

 private:
  FileDescriptor fd_;
  std::shared_ptr<SerialLineLoss> loss_;
};

// Keeps the default try_write, which takes nothing, and the default interrupt, as a write waits
// for room no longer than the port's time-out.
class SerialWriter : public PtyWriter {
 public:
  explicit SerialWriter(std::shared_ptr<SerialPort> port) : port_(std::move(port)) {}

  IoResult write(std::string_view bytes) override { return port_->write(bytes); }
  std::expected<void, IoError> flush() override { return port_->drain(); }

 private:
  std::shared_ptr<SerialPort> port_;
};

class SerialSlave : public SlavePty {
 public:
  SerialSlave(std::shared_ptr<SerialPort> port, std::shared_ptr<SerialLineLoss> loss,
              std::chrono::milliseconds line_check_interval)
      : port_(std::move(port)), loss_(std::move(loss)), line_check_interval_(line_check_interval) {}

  // Only the default program makes sense: the device is the other end.
  errors::Result<std::unique_ptr<Child>> spawn_command(CommandBuilder command) override {
    if (!command.is_default_prog()) {
      return errors::fail("can only use default prog commands with serial tty implementations");
    }
    return std::make_unique<SerialChild>(port_, loss_, line_check_interval_);
  }

 private:
  std::shared_ptr<SerialPort> port_;
  std::shared_ptr<SerialLineLoss> loss_;
  std::chrono::milliseconds line_check_interval_;
};

}  // namespace

// The port is opened at the wanted rate in plain raw mode first; configure then applies the
// remaining line settings.
errors::Result<PseudoTerminalPair> SerialPtySystem::openpty(PtySize) {
  auto port_handle = SerialPort::open(this->port, baud);
  if (!port_handle) {
    return std::unexpected(std::move(port_handle.error())
                               .add_context(fmt::format("openpty on serial port {:?}", port)));
  }
  auto configured =
      (*port_handle)
          ->configure(SerialLineSettings{baud, stop_bits, parity, flow_control, char_size});
  // Passed on without the "openpty on serial port" context, which only failures of the open step
  // carry.
  if (!configured) return std::unexpected(std::move(configured.error()));
  (*port_handle)->set_timeouts(io_timeout, io_timeout);
  // One loss object per opened line, all reporting to the system's any_lost_ flag.
  auto loss = std::make_shared<SerialLineLoss>(any_lost_);
  return PseudoTerminalPair{
      std::make_unique<SerialSlave>(*port_handle, loss, line_check_interval),
      std::make_unique<SerialMaster>(port, *port_handle, loss),
  };
}

// May be called repeatedly, but the descriptors share one device: each received byte reaches only
// one of the readers.
errors::Result<std::unique_ptr<PtyReader>> SerialMaster::try_clone_reader() const {
  auto fd = handle_->descriptor().try_clone();
  if (!fd) return std::unexpected(std::move(fd.error()));
  return std::make_unique<SerialReader>(std::move(*fd), loss_);
}

errors::Result<std::unique_ptr<PtyWriter>> SerialMaster::take_writer() {
  // The flag is not cleared when the writer is dropped, so a second call fails even then.
  if (writer_taken_) return errors::fail("cannot take writer more than once");
  writer_taken_ = true;
  return std::make_unique<SerialWriter>(handle_);
}

}  // namespace pty
