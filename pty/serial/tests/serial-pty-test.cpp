// Serial ports as pseudo-terminals, with a socat pseudo-terminal pair as the
// device: the configured speed and flags reach the device (as stty sees
// them), data flows both ways, and a device that cannot take or keep the
// settings fails clearly.

#include "pty/serial/serial-pty.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "pty/log-targets.h"
#include "pty/native/tests/pty-test-helpers.h"
#include "test-support/capture-logger.h"
#include "test-support/child-process.h"
#include "test-support/socat-pair.h"

namespace pty {
namespace {

using namespace std::chrono_literals;

using test_support::SocatPair;

// Looks at the device through a separate program, so the tests do not rely on the port's own
// read-back. If stty cannot be run, the result is a default listing and the checks on its words
// fail.
std::string stty(const std::string& device) {
  return ::test_support::run_child({"/bin/stty", "-F", device, "-a"})
      .value_or(::test_support::ChildOutput{})
      .out;
}

// The words of stty's listing, so that "-crtscts" does not pass for "crtscts".
bool has_word(const std::string& listing, const std::string& word) {
  // The added spaces let the first and last words match like the others.
  std::string padded = " " + listing + " ";
  for (char& c : padded) {
    // Semicolons go too, so "min = 1;" yields the word "1" rather than "1;".
    if (c == '\n' || c == ';') c = ' ';
  }
  return padded.find(" " + word + " ") != std::string::npos;
}

// Needs no device, since the constructor only stores the path.
TEST(SerialPtyTest, NewSystemHasTheDefaultLine) {
  SerialPtySystem serial("/dev/ttyS9");
  EXPECT_EQ(serial.baud, 9600u);
  EXPECT_EQ(serial.char_size, 8);
  EXPECT_EQ(serial.parity, Parity::None);
  EXPECT_EQ(serial.stop_bits, StopBits::One);
  EXPECT_EQ(serial.flow_control, FlowControl::XonXoff);
}

TEST(SerialPtyTest, DeviceGetsTheConfiguredSpeedAndFlags) {
  struct Case {
    std::uint32_t baud;
    StopBits stop_bits;
    FlowControl flow;
    std::vector<std::string> words;
    // stty of this C library reads only the classic rate codes.
    bool rate_visible = true;
  };
  // Between them the cases cover the three flow control modes, both stop bit settings, and a rate
  // that rate_code answers with BOTHER. Words are looked up one at a time, so "min", "=" and "1"
  // are each found somewhere in the listing, not necessarily side by side.
  const Case cases[] = {
      {9600,
       StopBits::One,
       FlowControl::XonXoff,
       {"cs8", "-parenb", "-cstopb", "-crtscts", "ixon", "ixoff", "-icanon", "-echo", "-opost",
        "ignbrk", "ignpar", "min", "=", "1"}},
      {115200, StopBits::Two, FlowControl::RtsCts, {"cs8", "cstopb", "crtscts", "-ixon", "-ixoff"}},
      {250000,
       StopBits::One,
       FlowControl::None,  // not one of the standard rates
       {"-crtscts", "-ixon", "-ixoff"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.baud);
    // A fresh pair for each case, so flags left by the previous one cannot make a check pass.
    SocatPair socat;
    ASSERT_TRUE(socat.ready());
    SerialPtySystem serial(socat.device());
    serial.baud = c.baud;
    serial.stop_bits = c.stop_bits;
    serial.flow_control = c.flow;
    auto pair = serial.openpty({});
    ASSERT_TRUE(pair.has_value()) << pair.error().to_string();
    // Taken while the pair is still held, so the port is open when stty looks.
    const std::string listing = stty(socat.device());
    if (c.rate_visible) {
      EXPECT_NE(listing.find("speed " + std::to_string(c.baud) + " baud"), std::string::npos)
          << listing;
    }
    for (const auto& word : c.words)
      EXPECT_TRUE(has_word(listing, word)) << word << "\n" << listing;
  }
}

// Also shows that kill() leaves the connection alone: it is called before any data moves, and both
// transfers still work.
TEST(SerialPtyTest, BytesFlowBothWays) {
  SocatPair socat;
  ASSERT_TRUE(socat.ready());
  SerialPtySystem serial(socat.device());
  serial.flow_control = FlowControl::None;
  auto pair = serial.openpty({});
  ASSERT_TRUE(pair.has_value()) << pair.error().to_string();
  auto child = pair->slave->spawn_command(CommandBuilder::new_default_prog());
  ASSERT_TRUE(child.has_value());
  EXPECT_EQ((*child)->process_id(), std::nullopt);
  EXPECT_EQ((*child)->debug_string(), "SerialChild");
  EXPECT_EQ((*child)->clone_killer()->debug_string(), "SerialChildKiller");
  EXPECT_TRUE((*child)->kill().has_value());
  // An empty status means still running, even straight after the kill.
  auto running = (*child)->try_wait();
  ASSERT_TRUE(running.has_value());
  EXPECT_EQ(*running, std::nullopt);

  const int far = ::open(socat.far_end().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(far, 0);
  auto writer = pair->master->take_writer();
  ASSERT_TRUE(writer.has_value());
  ASSERT_TRUE((*writer)->write("to far").has_value());
  ASSERT_TRUE((*writer)->flush().has_value());
  char buffer[64] = {};
  std::string received;
  // A read may return only part of the 6 bytes, so the loop collects them. On an end or error it
  // stops, and the comparison below reports what is missing.
  while (received.size() < 6) {
    const ssize_t n = ::read(far, buffer, sizeof buffer);
    if (n <= 0) break;
    received.append(buffer, n);
  }
  EXPECT_EQ(received, "to far");

  // The reader waits in poll for data that comes later.
  auto reader = pair->master->try_clone_reader();
  ASSERT_TRUE(reader.has_value());
  // The delay makes it likely that the reader is already waiting when the data comes. The
  // descriptor is captured by value, and a jthread joins itself if an assertion leaves the test
  // early.
  std::jthread late([far] {
    std::this_thread::sleep_for(50ms);
    [[maybe_unused]] auto n = ::write(far, "from far", 8);
  });
  std::string back;
  // The loop cannot spin on empty reads: SerialReader turns a count of 0 into an error, which the
  // assertion catches.
  while (back.size() < 8) {
    auto n = (*reader)->read(buffer);
    ASSERT_TRUE(n.has_value()) << n.error().to_string();
    back.append(buffer, *n);
  }
  EXPECT_EQ(back, "from far");
  // Joined before the close, so the thread has finished with the descriptor.
  late.join();
  ::close(far);
}

TEST(SerialPtyTest, MasterAndSlaveAnswerAsASerialLine) {
  SocatPair socat;
  ASSERT_TRUE(socat.ready());
  SerialPtySystem serial(socat.device());
  // This size, like the resize below, is accepted and dropped: get_size still answers 24 by 80.
  auto pair = serial.openpty({50, 200, 0, 0});
  ASSERT_TRUE(pair.has_value());
  auto& master = *pair->master;
  EXPECT_TRUE(master.resize({10, 10, 0, 0}).has_value());
  auto size = master.get_size();
  ASSERT_TRUE(size.has_value());
  EXPECT_EQ(*size, (PtySize{24, 80, 0, 0}));
  EXPECT_EQ(master.foreground_process_group(), std::nullopt);
  EXPECT_EQ(master.raw_descriptor(), std::nullopt);
  EXPECT_EQ(master.tty_name(), std::nullopt);
  EXPECT_FALSE(master.get_terminal_attributes().has_value());
  // The first writer is a temporary and is gone by the next line, so this also checks that
  // dropping it does not allow another.
  ASSERT_TRUE(master.take_writer().has_value());
  auto second = master.take_writer();
  ASSERT_FALSE(second.has_value());
  EXPECT_EQ(second.error().to_string(), "cannot take writer more than once");

  // Any command other than the default program is refused, because nothing can be started on a
  // serial line.
  auto program = pair->slave->spawn_command(CommandBuilder::from_argv({"vim"}));
  ASSERT_FALSE(program.has_value());
  EXPECT_EQ(program.error().to_string(),
            "can only use default prog commands with serial tty implementations");
}

TEST(SerialPtyTest, FailuresNameTheDeviceOrTheSettings) {
  SerialPtySystem missing("/nonexistent/ttyUSB0");
  auto pair = missing.openpty({});
  ASSERT_FALSE(pair.has_value());
  // openpty adds its context last, after the one from the failed open, and it is expected at the
  // front.
  EXPECT_EQ(pair.error().contexts().front(), "openpty on serial port \"/nonexistent/ttyUSB0\"");

  // This path opens without trouble but is no terminal, so it is reading the settings that fails.
  // That still happens inside SerialPort::open, hence the same context.
  SerialPtySystem not_a_tty("/dev/null");
  pair = not_a_tty.openpty({});
  ASSERT_FALSE(pair.has_value());
  EXPECT_EQ(pair.error().contexts().front(), "openpty on serial port \"/dev/null\"");

  // A pseudo-terminal keeps 8 data bits whatever it is told: the read-back
  // catches it.
  SocatPair socat;
  ASSERT_TRUE(socat.ready());
  // Asks for CS7 and PARENB, both among the checked control flags. Opening succeeds, as it asks
  // for 8 bits without parity; the failure comes from configure, so the message has no device
  // context.
  SerialPtySystem seven_bits(socat.device());
  seven_bits.char_size = 7;
  seven_bits.parity = Parity::Even;
  pair = seven_bits.openpty({});
  ASSERT_FALSE(pair.has_value());
  EXPECT_EQ(pair.error().to_string(), "failed to apply some or all settings");

  // The same device serves again, because 9 is rejected by the range check before configure reads
  // or applies settings.
  SerialPtySystem nine_bits(socat.device());
  nine_bits.char_size = 9;
  pair = nine_bits.openpty({});
  ASSERT_FALSE(pair.has_value());
  EXPECT_EQ(pair.error().to_string(), "invalid number of data bits 9: expected 5 to 8");
}

TEST(SerialPtyTest, APortWithoutModemLinesStaysUntilTheDeviceGoesAway) {
  // A pseudo-terminal has no modem lines, like many adapters: that is no
  // end of the line; the device going away is, as for an unplugged adapter.
  auto socat = std::make_unique<SocatPair>();
  ASSERT_TRUE(socat->ready());
  SerialPtySystem serial(socat->device());
  // Short enough for many looks at the modem lines within the 300 ms below, about 30 if each is on
  // time.
  serial.line_check_interval = 10ms;
  auto pair = serial.openpty({});
  ASSERT_TRUE(pair.has_value());
  auto child = pair->slave->spawn_command(CommandBuilder::new_default_prog());
  ASSERT_TRUE(child.has_value());
  // Drops records of earlier steps and tests, so that the last record checked at the end comes
  // from this wait.
  test_support::CaptureLogger::instance().clear();
  // wait() blocks, so it runs on a thread of its own while the test works the other end.
  auto waited = std::async(std::launch::async, [&] { return (*child)->wait(); });

  // Input from the other side arrives while the line is checked many times.
  const int far = ::open(socat->far_end().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(far, 0);
  auto reader = pair->master->try_clone_reader();
  ASSERT_TRUE(reader.has_value());
  ASSERT_EQ(::write(far, "login: ", 7), 7);
  std::string received;
  char buffer[16];
  while (received.size() < 7) {
    auto n = (*reader)->read(buffer);
    ASSERT_TRUE(n.has_value()) << n.error().to_string();
    received.append(buffer, *n);
  }
  EXPECT_EQ(received, "login: ");
  // A time-out is the wanted result: carrier_detect kept returning an empty optional, and wait()
  // went on looping.
  EXPECT_EQ(waited.wait_for(300ms), std::future_status::timeout) << "the connection ended";
  ::close(far);

  // With the other side gone, reading the modem lines fails with an error that no longer means "no
  // modem lines", and wait() ends with exit code 1.
  socat.reset();
  ASSERT_EQ(waited.wait_for(20s), std::future_status::ready);
  auto status = waited.get();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, ExitStatus::with_exit_code(1));
  // No read is in progress when the device goes, so the loss is found by the modem line check, and
  // the last record must be the one logged by SerialChild::wait.
  const auto records = test_support::CaptureLogger::instance().records_for(kSerialLogTarget);
  ASSERT_FALSE(records.empty());
  EXPECT_TRUE(records.back().message.starts_with("Error reading carrier detect: "))
      << records.back().message;
}

TEST(SerialPtyTest, ReaderReportsTheEndOfTheDevice) {
  auto socat = std::make_unique<SocatPair>();
  ASSERT_TRUE(socat->ready());
  SerialPtySystem serial(socat->device());
  auto pair = serial.openpty({});
  ASSERT_TRUE(pair.has_value());
  auto reader = pair->master->try_clone_reader();
  ASSERT_TRUE(reader.has_value());
  socat.reset();  // the other side of the device goes away
  char buffer[16];
  auto n = (*reader)->read(buffer);
  // Either form is accepted: a hang-up can show as a read of 0 bytes, reported as the EOF error,
  // or as a failing read with EIO.
  ASSERT_FALSE(n.has_value());
  EXPECT_TRUE(n.error().to_string() == "EOF on serial port" || n.error().os_error == EIO)
      << n.error().to_string();
}

// The reader is first to see the device go: the connection ends then, not
// at the next look at the modem lines, and the master and the pty system
// keep why.
TEST(SerialPtyTest, TheReadersEndOfTheDeviceEndsTheConnectionAndIsKept) {
  auto socat = std::make_unique<SocatPair>();
  ASSERT_TRUE(socat->ready());
  SerialPtySystem serial(socat->device());
  // With an hour between looks at the modem lines, only the reader's record can end wait() within
  // the 20 seconds allowed below.
  serial.line_check_interval = std::chrono::hours(1);
  auto pair = serial.openpty({});
  ASSERT_TRUE(pair.has_value());
  // Reaches the serial-only members port() and lost_reason(), which the general master interface
  // does not offer.
  const auto* master = dynamic_cast<const SerialMaster*>(pair->master.get());
  ASSERT_NE(master, nullptr);
  EXPECT_EQ(master->port(), socat->device());
  auto child = pair->slave->spawn_command(CommandBuilder::new_default_prog());
  ASSERT_TRUE(child.has_value());
  auto waited = std::async(std::launch::async, [&] { return (*child)->wait(); });
  auto reader = pair->master->try_clone_reader();
  ASSERT_TRUE(reader.has_value());
  EXPECT_EQ(waited.wait_for(100ms), std::future_status::timeout) << "the connection ended";
  // Before the loss, both the line's own reason and the system-wide flag must be clear, so the
  // checks at the end show a real change.
  EXPECT_FALSE(master->lost_reason());
  EXPECT_FALSE(serial.device_lost());

  socat.reset();
  char buffer[16];
  // This read notices the loss and records it before returning, which releases the waiting thread.
  auto n = (*reader)->read(buffer);
  ASSERT_FALSE(n.has_value());
  ASSERT_EQ(waited.wait_for(20s), std::future_status::ready);
  auto status = waited.get();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, ExitStatus::with_exit_code(1));
  // The reader records the same text that it returns to its caller, whichever error it met.
  EXPECT_EQ(master->lost_reason(), n.error().to_string());
  EXPECT_TRUE(serial.device_lost());
}

}  // namespace
}  // namespace pty
