// Local pseudo-terminals: sizes, names and attributes of the pair, the
// once-only writer, the end of input when the writer goes, the end of output
// when the program exits, and spawn failures reported from the child.

#include <fcntl.h>
#include <signal.h>
#include <termios.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "pty/native/native-master.h"
#include "pty/native/native-pty-system.h"
#include "pty/native/tests/pty-test-helpers.h"
#include "test-support/temp-dir.h"

namespace pty {
namespace {

bool pty_has_cloexec(int fd) { return (::fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0; }

TEST(NativePtyTest, PairHasSizeNameAttributesAndCloseOnExecSides) {
  auto pair = local_pty_system()->openpty({0, 0, 0, 0});
  ASSERT_TRUE(pair.has_value()) << pair.error().to_string();
  auto& master = *pair->master;
  auto size = master.get_size();
  ASSERT_TRUE(size.has_value());
  EXPECT_EQ(*size, (PtySize{0, 0, 0, 0}));

  ASSERT_TRUE(master.resize({30, 100, 800, 600}).has_value());
  size = master.get_size();
  ASSERT_TRUE(size.has_value());
  EXPECT_EQ(*size, (PtySize{30, 100, 800, 600}));

  ASSERT_TRUE(master.tty_name().has_value());
  EXPECT_TRUE(master.tty_name()->starts_with("/dev/pts/")) << *master.tty_name();
  ASSERT_TRUE(master.raw_descriptor().has_value());
  EXPECT_TRUE(pty_has_cloexec(*master.raw_descriptor()));
  auto* slave = dynamic_cast<NativeSlavePty*>(pair->slave.get());
  ASSERT_NE(slave, nullptr);
  EXPECT_TRUE(pty_has_cloexec(slave->descriptor().raw()));
  auto attributes = master.get_terminal_attributes();
  ASSERT_TRUE(attributes.has_value());
  EXPECT_EQ(attributes->c_cc[VEOF], 4);                        // ^D, the default
  EXPECT_EQ(master.foreground_process_group(), std::nullopt);  // no session yet
}

TEST(NativePtyTest, SizeErrorsNameTheIoctl) {
  // A master whose descriptor is not a terminal.
  NativeMasterPty master(FileDescriptor::adopt(::open("/dev/null", O_RDWR | O_CLOEXEC)),
                         std::nullopt);
  auto resized = master.resize({1, 1, 0, 0});
  ASSERT_FALSE(resized.has_value());
  EXPECT_EQ(resized.error().to_string(),
            std::string("failed to ioctl(TIOCSWINSZ): ") + std::strerror(ENOTTY));
  auto size = master.get_size();
  ASSERT_FALSE(size.has_value());
  EXPECT_EQ(size.error().to_string(),
            std::string("failed to ioctl(TIOCGWINSZ): ") + std::strerror(ENOTTY));
  EXPECT_EQ(master.get_terminal_attributes(), std::nullopt);
  EXPECT_EQ(master.foreground_process_group(), std::nullopt);
}

int long_name(int, char* buffer, std::size_t size) {
  const std::string name = "/dev/" + std::string(300, 'x');
  if (size <= name.size()) return ERANGE;
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  return 0;
}
int always_erange(int, char*, std::size_t) { return ERANGE; }
int not_a_tty(int, char*, std::size_t) { return ENOTTY; }

TEST(NativePtyTest, SlaveNameBufferGrowsUpToItsLimit) {
  EXPECT_EQ(detail::slave_name(0, long_name), "/dev/" + std::string(300, 'x'));
  EXPECT_EQ(detail::slave_name(0, always_erange), std::nullopt);
  EXPECT_EQ(detail::slave_name(0, not_a_tty), std::nullopt);
}

TEST(NativePtyTest, WriterIsTakenOnceAndDroppingItEndsInput) {
  auto pair = local_pty_system()->openpty({24, 80, 0, 0});
  ASSERT_TRUE(pair.has_value());
  auto child = pair->slave->spawn_command(testing::clean_command({"cat"}));
  ASSERT_TRUE(child.has_value()) << child.error().to_string();
  pair->slave.reset();

  testing::OutputCollector output(*pair->master);
  auto writer = pair->master->take_writer();
  ASSERT_TRUE(writer.has_value());
  auto second = pair->master->take_writer();
  ASSERT_FALSE(second.has_value());
  EXPECT_EQ(second.error().to_string(), "cannot take writer more than once");
  EXPECT_TRUE(pair->master->try_clone_reader().has_value());  // readers are unlimited

  ASSERT_TRUE((*writer)->write("hello").has_value());  // an unfinished line
  ASSERT_TRUE((*writer)->flush().has_value());
  writer->reset();  // newline and end-of-file: cat sees "hello\n", then the end

  auto status = (*child)->wait();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->success()) << status->to_string();
  // The output ends with 0 bytes rather than the master's EIO.
  EXPECT_TRUE(output.wait_for_end()) << output.text();
  EXPECT_NE(output.text().find("hello\nhello\n"), std::string::npos) << output.text();
  auto again = (*child)->try_wait();
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(*again, *status);
}

TEST(NativePtyTest, AReaderWaitingWhenInputGoesGetsTheEchoAndThenTheEnd) {
  auto pair = local_pty_system()->openpty({24, 80, 0, 0});
  ASSERT_TRUE(pair.has_value());
  auto child = pair->slave->spawn_command(testing::clean_command({"cat"}));
  ASSERT_TRUE(child.has_value()) << child.error().to_string();
  pair->slave.reset();
  auto reader = pair->master->try_clone_reader();
  ASSERT_TRUE(reader.has_value());
  auto writer = pair->master->take_writer();
  ASSERT_TRUE(writer.has_value());

  // The reader waits inside read, as a pane's reader thread does, while the
  // input goes and is echoed; then the program ends and so does the output.
  auto output = std::async(std::launch::async, [&] {
    std::string text;
    char buffer[256];
    for (;;) {
      auto n = (*reader)->read(buffer);
      if (!n || *n == 0) return text;
      text.append(buffer, *n);
    }
  });
  ASSERT_TRUE((*writer)->try_write("typed\n").has_value());
  ASSERT_TRUE((*writer)->write("pasted\n").has_value());
  writer->reset();
  ASSERT_EQ(output.wait_for(std::chrono::seconds(30)), std::future_status::ready)
      << "the reader never saw the end of the output";
  const std::string text = output.get();
  EXPECT_NE(text.find("typed\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("pasted\r\n"), std::string::npos) << text;
  EXPECT_TRUE((*child)->wait().has_value());
}

TEST(NativePtyTest, ForegroundGroupIsTheChildsSession) {
  auto pair = local_pty_system()->openpty({24, 80, 0, 0});
  ASSERT_TRUE(pair.has_value());
  auto child = pair->slave->spawn_command(testing::clean_command({"sleep", "100"}));
  ASSERT_TRUE(child.has_value());
  pair->slave.reset();
  const pid_t pid = static_cast<pid_t>(*(*child)->process_id());
  EXPECT_EQ(pair->master->foreground_process_group(), pid);
  auto running = (*child)->try_wait();
  ASSERT_TRUE(running.has_value());
  EXPECT_EQ(*running, std::nullopt);
  ASSERT_TRUE((*child)->kill().has_value());
  EXPECT_TRUE((*child)->wait().has_value());
}

TEST(NativePtyTest, WithoutControllingTerminalTheChildStillLeadsASession) {
  auto pair = local_pty_system()->openpty({24, 80, 0, 0});
  ASSERT_TRUE(pair.has_value());
  // Not a shell: bash opens its terminal by name, which hands a session
  // leader the terminal anyway.
  auto command = testing::clean_command({"cut", "-d", " ", "-f1,6-8", "/proc/self/stat"});
  command.set_controlling_tty(false);
  auto child = pair->slave->spawn_command(std::move(command));
  ASSERT_TRUE(child.has_value()) << child.error().to_string();
  pair->slave.reset();
  testing::OutputCollector output(*pair->master);
  ASSERT_TRUE(output.wait_for_end());
  const std::string pid = std::to_string(*(*child)->process_id());
  // pid, session, terminal number, terminal's foreground group
  EXPECT_EQ(output.text(), pid + " " + pid + " 0 -1\n");
}

TEST(NativePtyTest, FailuresInTheChildComeBackAsErrors) {
  ::test_support::TempDir dir;
  const std::string garbage = dir.file("garbage", std::string("\x01\x02\x03\x04", 4), 0755);
  struct Case {
    const char* name;
    CommandBuilder command;
    std::string error;
  };
  auto missing_home = testing::clean_command({"/bin/true"});
  missing_home.env("HOME", dir.path().string() + "/gone");
  const Case cases[] = {
      {"not an executable format", testing::clean_command({garbage}),
       "failed to execute \"" + garbage + "\": " + std::strerror(ENOEXEC)},
      {"directory gone", missing_home,
       "failed to change the child's directory to \"" + dir.path().string() +
           "/gone\": " + std::strerror(ENOENT)},
      {"program not found", testing::clean_command({"no-such-program-here"}),
       "Unable to spawn no-such-program-here because:\nNo viable candidates found in PATH "
       "\"/usr/local/bin:/usr/bin:/bin\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto pair = local_pty_system()->openpty({24, 80, 0, 0});
    ASSERT_TRUE(pair.has_value());
    auto child = pair->slave->spawn_command(c.command);
    ASSERT_FALSE(child.has_value());
    EXPECT_EQ(child.error().to_string(), c.error);
  }
}


// A program running `script` on a raw terminal without echo, so that input
// it has not read is kept, not echoed or dropped as an overlong line; the
// test holds the master's writer.
struct RawTerminalProgram {
  PseudoTerminalPair pair;
  std::unique_ptr<Child> child;
  std::unique_ptr<PtyWriter> writer;
};

std::optional<RawTerminalProgram> run_on_raw_terminal(const std::string& script) {
  auto pair = local_pty_system()->openpty({24, 80, 0, 0});
  if (!pair) return std::nullopt;
  termios mode = pair->master->get_terminal_attributes().value();
  ::cfmakeraw(&mode);
  if (::tcsetattr(*pair->master->raw_descriptor(), TCSANOW, &mode) != 0) return std::nullopt;
  auto child = pair->slave->spawn_command(testing::clean_command({"sh", "-c", script}));
  if (!child) return std::nullopt;
  pair->slave.reset();
  auto writer = pair->master->take_writer();
  if (!writer) return std::nullopt;
  return RawTerminalProgram{std::move(*pair), std::move(*child), std::move(*writer)};
}

TEST(NativePtyTest, TryWriteNeverWaitsAndWriteWaitsUntilTheProgramReads) {
  auto program = run_on_raw_terminal("exec cat >/dev/null");
  ASSERT_TRUE(program.has_value());
  auto& child = program->child;
  auto& writer = program->writer;
  const auto pid = static_cast<pid_t>(*child->process_id());
  ASSERT_EQ(::kill(pid, SIGSTOP), 0);

  // The stopped program reads nothing: the terminal fills and then takes none.
  const std::string chunk(4096, 'k');
  std::size_t offered = 0;
  bool refused = false;
  while (!refused && offered < (std::size_t{64} << 20)) {
    auto taken = writer->try_write(chunk);
    ASSERT_TRUE(taken.has_value()) << taken.error().to_string();
    refused = *taken == 0;
    offered += *taken;
  }
  EXPECT_TRUE(refused) << "the terminal took " << offered << " bytes from a stopped program";

  auto blocked = std::async(std::launch::async, [&] { return writer->write(chunk); });
  ASSERT_EQ(::kill(pid, SIGCONT), 0);
  ASSERT_EQ(blocked.wait_for(std::chrono::seconds(30)), std::future_status::ready)
      << "the write never went once the program read again";
  auto written = blocked.get();
  ASSERT_TRUE(written.has_value()) << written.error().to_string();
  EXPECT_GT(*written, 0u);
  ASSERT_TRUE(child->kill().has_value());
  EXPECT_TRUE(child->wait().has_value());
}

// A write waiting for a program that reads nothing ends when the pane asks
// it to, and when the program's side is closed for good: its buffer is then
// never read, and the write once spun on POLLHUP for ever.
TEST(NativePtyTest, AWriteThatWaitsForAStoppedProgramEndsWhenInterruptedOrHungUp) {
  enum class Ending { Interrupt, KillTheProgram };
  struct Case {
    const char* name;
    Ending ending;
    int os_error;
  };
  const Case cases[] = {
      {"the pane interrupts the write", Ending::Interrupt, ECANCELED},
      {"the program and its terminal go", Ending::KillTheProgram, EIO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto program = run_on_raw_terminal("exec sleep 600");
    ASSERT_TRUE(program.has_value());
    auto& child = program->child;
    auto& writer = program->writer;
    // The kernel moves input on to the line discipline a moment after it
    // is written: full is when a pause frees no more room.
    const std::string chunk(4096, 'k');
    for (std::size_t round_taken = 1; round_taken > 0;) {
      round_taken = 0;
      for (;;) {
        auto taken = writer->try_write(chunk);
        ASSERT_TRUE(taken.has_value()) << taken.error().to_string();
        if (*taken == 0) break;
        round_taken += *taken;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    auto blocked = std::async(std::launch::async, [&] { return writer->write(chunk); });
    EXPECT_EQ(blocked.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout)
        << "the write did not wait for the program";
    if (c.ending == Ending::Interrupt) {
      writer->interrupt();
    } else {
      ASSERT_TRUE(child->kill().has_value());
      ASSERT_TRUE(child->wait().has_value());
    }
    ASSERT_EQ(blocked.wait_for(std::chrono::seconds(30)), std::future_status::ready)
        << "the write still waits";
    auto written = blocked.get();
    ASSERT_FALSE(written.has_value());
    EXPECT_EQ(written.error().os_error, c.os_error) << written.error().to_string();
    if (c.ending == Ending::Interrupt) {
      ASSERT_TRUE(child->kill().has_value());
      EXPECT_TRUE(child->wait().has_value());
    }
  }
}

}  // namespace
}  // namespace pty
