#pragma once

// An opened serial device: raw mode at a baud rate (any rate, not only the
// standard ones), line settings applied and then read back to verify them,
// writes that give up after a time-out, draining, and the modem status
// lines. Shared by the master, slave, child and writer of a serial pane.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "errors/error.h"
#include "pty/descriptors/file-descriptor.h"

namespace pty {

enum class StopBits { One, Two };
enum class Parity { None, Odd, Even };
enum class FlowControl { None, XonXoff, RtsCts };

struct SerialLineSettings {
  std::uint32_t baud = 9600;
  StopBits stop_bits = StopBits::One;
  Parity parity = Parity::None;
  FlowControl flow_control = FlowControl::XonXoff;
  std::uint8_t char_size = 8;  // data bits, 5 to 8
};

class SerialPort {
 public:
  // Opens `path` read-write, non-blocking and without making it the
  // controlling terminal, in raw mode at `baud`.
  static errors::Result<std::shared_ptr<SerialPort>> open(const std::string& path,
                                                          std::uint32_t baud);

  // Raw mode plus `settings`, applied once pending output has drained and
  // read back: "failed to apply some or all settings" when the device did not
  // take them all.
  errors::Result<void> configure(const SerialLineSettings& settings);

  void set_timeouts(std::chrono::milliseconds read, std::chrono::milliseconds write) {
    read_timeout_ = read;
    write_timeout_ = write;
  }

  // Waits up to the write time-out for the device to take data (ETIMEDOUT
  // otherwise), then one write, retried when interrupted.
  IoResult write(std::string_view bytes) const;
  // Waits until all queued output has been sent.
  std::expected<void, IoError> drain() const;
  // Whether the carrier-detect line is up; none for a port that has no
  // modem lines at all (a pseudo-terminal, some adapters). Fails when the
  // lines cannot be read (for example an unplugged adapter).
  errors::Result<std::optional<bool>> carrier_detect() const;

  const FileDescriptor& descriptor() const { return fd_; }

 private:
  explicit SerialPort(FileDescriptor fd) : fd_(std::move(fd)) {}

  FileDescriptor fd_;
  std::chrono::milliseconds read_timeout_{0};
  std::chrono::milliseconds write_timeout_{0};
};

}  // namespace pty
