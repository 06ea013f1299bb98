// Direct termios2 code: the arbitrary-rate form (BOTHER) is only reachable
// through the kernel's own termios2 record, whose header cannot be combined
// with <termios.h> or <sys/ioctl.h>, so this file uses neither.

#include "pty/serial/serial-port.h"

#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <asm/termios.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include <fmt/format.h>

#include "logging/log.h"
#include "pty/descriptors/descriptor-error.h"
#include "pty/log-targets.h"

// Declared by hand because the header that normally declares it is one of those left out here. The
// variadic form accepts both the pointers and the plain integer argument passed below.
extern "C" int ioctl(int fd, unsigned long request, ...);

namespace pty {
namespace {

// The flags this code sets, and so the ones read back to verify them.
constexpr tcflag_t kCheckedControlFlags =
    CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS | CREAD | CLOCAL;
// Holds each input flag that make_raw or apply_line_settings sets or clears. A flag newly changed
// there has to be added to these masks too, or apply_verified will not notice a device that
// ignored it.
constexpr tcflag_t kCheckedInputFlags =
    IXON | IXOFF | IGNBRK | IGNPAR | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL;
constexpr tcflag_t kCheckedLocalFlags = ECHO | ECHONL | ICANON | ISIG | IEXTEN;

// Gives the starting point for an edit as well as the read-back: callers change the bits they care
// about and hand the rest back as the device had them.
errors::Result<termios2> get_settings(int fd) {
  termios2 settings{};
  if (::ioctl(fd, TCGETS2, &settings) != 0) {
    return std::unexpected(os_error(errno).add_context("failed to read the serial settings"));
  }
  return settings;
}

// The classic code of a standard rate. Such rates are stored in that form so
// that programs reading the settings through the classic interface (stty
// with older C libraries) see the rate; other rates need BOTHER.
tcflag_t rate_code(std::uint32_t baud) {
  struct Rate {
    std::uint32_t baud;
    tcflag_t code;
  };
  static constexpr Rate kRates[] = {
      {50, B50},           {75, B75},           {110, B110},         {134, B134},
      {150, B150},         {200, B200},         {300, B300},         {600, B600},
      {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
      {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
      {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
      {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
      {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
      {3500000, B3500000}, {4000000, B4000000},
  };
  // Only an exact match counts: 9600 gives B9600, while 250000 is not in the table and gives
  // BOTHER, leaving the number itself to c_ispeed and c_ospeed.
  for (const Rate& rate : kRates) {
    if (rate.baud == baud) return rate.code;
  }
  return BOTHER;
}

// Edits the settings in place to 8 data bits, no parity, one stop bit and no flow control.
// SerialPort::open uses this as it is; configure puts apply_line_settings on top, so it has to run
// first there.
void make_raw(termios2& t, std::uint32_t baud) {
  t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  t.c_oflag &= ~OPOST;
  // Without ICANON bytes arrive without waiting for a line end, and without ISIG a received
  // control character stays data instead of raising a signal.
  t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  // CREAD turns the receiver on. CLOCAL ignores the modem control lines, so a cable that does not
  // wire carrier still works.
  t.c_cflag |= CS8 | CREAD | CLOCAL;
  // IGNBRK was cleared with the group above and is wanted after all: breaks are ignored, and
  // IGNPAR drops bytes that arrive with parity or framing errors.
  t.c_iflag |= IGNBRK | IGNPAR;
  // One byte is enough to complete a read, with no timer. On the non-blocking descriptor an idle
  // line then gives EAGAIN; with VMIN at 0 it would give 0 bytes, which SerialReader takes for the
  // end of the device.
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  // The rate codes are multi-bit fields, one for output and one, shifted by IBSHIFT, for input.
  // Both are emptied first, since OR-ing a new code onto an old one would produce a different
  // rate.
  t.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
  const tcflag_t code = rate_code(baud);
  t.c_cflag |= code | (code << IBSHIFT);
  // Under BOTHER these numbers are the rate. They are filled in for standard rates too, because
  // apply_verified compares them.
  t.c_ispeed = baud;
  t.c_ospeed = baud;
}

// Requires char_size to be 5 to 8, which configure checks beforehand. Each case both sets its own
// flags and clears the competing ones, so the outcome does not depend on what was set before.
void apply_line_settings(termios2& t, const SerialLineSettings& s) {
  constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
  // The size is a field, so it is cleared before the new value goes in: 7 data bits pick index 2,
  // CS7.
  t.c_cflag = (t.c_cflag & ~CSIZE) | kSizes[s.char_size - 5];
  switch (s.flow_control) {
    case FlowControl::None:
      t.c_iflag &= ~(IXON | IXOFF);
      t.c_cflag &= ~CRTSCTS;
      break;
    case FlowControl::XonXoff:
      t.c_iflag |= IXON | IXOFF;
      t.c_cflag &= ~CRTSCTS;
      break;
    case FlowControl::RtsCts:
      t.c_iflag &= ~(IXON | IXOFF);
      t.c_cflag |= CRTSCTS;
      break;
  }
  switch (s.parity) {
    case Parity::None:
      t.c_cflag &= ~(PARENB | PARODD);
      break;
    case Parity::Odd:
      t.c_cflag |= PARENB | PARODD;
      break;
    // PARODD only selects the kind of parity once PARENB is on, so even parity means PARENB set
    // and PARODD clear.
    case Parity::Even:
      t.c_cflag = (t.c_cflag | PARENB) & ~PARODD;
      break;
  }
  if (s.stop_bits == StopBits::Two) {
    t.c_cflag |= CSTOPB;
  } else {
    t.c_cflag &= ~CSTOPB;
  }
}

// Applied after pending output drained, then read back: a device may accept
// the call and quietly keep some of its old settings.
errors::Result<void> apply_verified(int fd, const termios2& wanted) {
  if (::ioctl(fd, TCSETSW2, &wanted) != 0) {
    return std::unexpected(os_error(errno).add_context("failed to apply the serial settings"));
  }
  auto actual = get_settings(fd);
  if (!actual) return std::unexpected(std::move(actual.error()));
  // Bits outside the masks may differ without failing. The rate is compared as numbers, since the
  // CBAUD code is not among the checked control flags.
  const bool same =
      (actual->c_cflag & kCheckedControlFlags) == (wanted.c_cflag & kCheckedControlFlags) &&
      (actual->c_iflag & kCheckedInputFlags) == (wanted.c_iflag & kCheckedInputFlags) &&
      (actual->c_lflag & kCheckedLocalFlags) == (wanted.c_lflag & kCheckedLocalFlags) &&
      (actual->c_oflag & OPOST) == (wanted.c_oflag & OPOST) &&
      actual->c_cc[VMIN] == wanted.c_cc[VMIN] && actual->c_cc[VTIME] == wanted.c_cc[VTIME] &&
      actual->c_ispeed == wanted.c_ispeed && actual->c_ospeed == wanted.c_ospeed;
  if (!same) return errors::fail("failed to apply some or all settings");
  return {};
}

std::string settings_debug(const termios2& t) {
  return fmt::format(
      "Termios2 {{\n    c_iflag: {:#o},\n    c_oflag: {:#o},\n    c_cflag: {:#o},\n    c_lflag: "
      "{:#o},\n    c_ispeed: {},\n    c_ospeed: {},\n}}",
      t.c_iflag, t.c_oflag, t.c_cflag, t.c_lflag, t.c_ispeed, t.c_ospeed);
}

}  // namespace

errors::Result<std::shared_ptr<SerialPort>> SerialPort::open(const std::string& path,
                                                             std::uint32_t baud) {
  // c_str() ends at the first null byte, so such a path would open a different, shorter name.
  if (path.find('\0') != std::string::npos) {
    return std::unexpected(os_error(EINVAL).add_context("failed to open the serial device"));
  }
  // O_NONBLOCK also keeps the open itself from waiting for carrier, which matters because CLOCAL
  // is not set until make_raw runs.
  const int raw = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (raw < 0) {
    return std::unexpected(os_error(errno).add_context("failed to open the serial device"));
  }
  FileDescriptor fd = FileDescriptor::adopt(raw);
  auto settings = get_settings(raw);
  if (!settings) return std::unexpected(std::move(settings.error()));
  make_raw(*settings, baud);
  if (auto applied = apply_verified(raw, *settings); !applied) {
    return std::unexpected(std::move(applied.error()));
  }
  // The constructor is private, so std::make_shared cannot reach it.
  return std::shared_ptr<SerialPort>(new SerialPort(std::move(fd)));
}

errors::Result<void> SerialPort::configure(const SerialLineSettings& line) {
  // Checked before the device is touched; the value becomes an array index in apply_line_settings.
  if (line.char_size < 5 || line.char_size > 8) {
    return errors::failf("invalid number of data bits {}: expected 5 to 8", line.char_size);
  }
  auto settings = get_settings(fd_.raw());
  if (!settings) return std::unexpected(std::move(settings.error()));
  make_raw(*settings, line.baud);
  apply_line_settings(*settings, line);
  logging::debug(kSerialLogTarget, "serial settings: {}", settings_debug(*settings));
  return apply_verified(fd_.raw(), *settings);
}

// May write fewer bytes than given; the count goes back to the caller, who sends the rest.
IoResult SerialPort::write(std::string_view bytes) const {
  pollfd entry{fd_.raw(), POLLOUT, 0};
  int ready;
  do {
    // A signal restarts the wait with the full time-out. With the initial time-out of 0, poll only
    // checks and returns at once.
    ready = ::poll(&entry, 1, static_cast<int>(write_timeout_.count()));
  } while (ready < 0 && errno == EINTR);
  if (ready < 0) return std::unexpected(IoError::from_errno(errno));
  // poll does not set errno when time runs out, so the error is built here.
  if (ready == 0) return std::unexpected(IoError{ETIMEDOUT, "Operation timed out"});
  while (true) {
    auto n = fd_.write(bytes);
    if (!n && n.error().os_error == EINTR) continue;
    return n;
  }
}

std::expected<void, IoError> SerialPort::drain() const {
  // A non-zero argument makes TCSBRK wait for the output to drain; 0 would send a break instead.
  while (::ioctl(fd_.raw(), TCSBRK, 1) != 0) {
    if (errno != EINTR) return std::unexpected(IoError::from_errno(errno));
  }
  return {};
}

// Three outcomes must stay apart: a line state, an empty optional for a port without modem lines,
// and an error, which SerialChild::wait treats as the device being gone.
errors::Result<std::optional<bool>> SerialPort::carrier_detect() const {
  int lines = 0;
  if (::ioctl(fd_.raw(), TIOCMGET, &lines) != 0) {
    // The driver has no modem lines; a device that went away answers EIO.
    if (errno == ENOTTY || errno == EINVAL) return std::optional<bool>();
    return std::unexpected(os_error(errno).add_context("failed to read the modem status lines"));
  }
  return std::optional<bool>((lines & TIOCM_CD) != 0);
}

}  // namespace pty
