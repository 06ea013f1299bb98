/*
 * Checks how OutputBuffer orders and delays its bytes by comparing what it still holds with what
 * has reached the other end of a descriptor. One test uses a raw pseudo-terminal, the other a
 * pipe, on which waiting for output to drain cannot work.
 */
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "cli/unix-tty/unix-terminal.h"

namespace cli::unix_tty {
namespace {

// A raw pseudo-terminal: the buffer writes to its slave, the test reads the master.
class RawPty {
 public:
  RawPty() {
    // Raw mode switches off output processing, so the master receives the very bytes that were
    // written.
    termios raw{};
    ::cfmakeraw(&raw);
    EXPECT_EQ(::openpty(&master_, &slave_, nullptr, &raw, nullptr), 0);
  }
  ~RawPty() {
    ::close(master_);
    ::close(slave_);
  }
  int slave() const { return slave_; }
  // What has arrived so far.
  std::string drain() {
    std::string out;
    char buffer[65536];
    pollfd pfd{master_, POLLIN, 0};
    // Reading ends after 100 ms of silence, so an empty result means that nothing was sent.
    while (::poll(&pfd, 1, 100) > 0) {
      const ssize_t n = ::read(master_, buffer, sizeof(buffer));
      if (n <= 0) break;
      out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

TEST(OutputBufferTest, SmallWritesWaitLargeOnesGoStraightThroughAfterTheBuffer) {
  RawPty pty;
  OutputBuffer out(pty.slave());
  ASSERT_TRUE(out.write_all("\x1b[>4;1m"));
  EXPECT_EQ(out.buffered(), "\x1b[>4;1m") << "kept until a flush";
  EXPECT_EQ(pty.drain(), "");

  ASSERT_TRUE(out.write_all(std::string(4000, 'a')));
  // 7 bytes of escape sequence plus 4000 make 4007, still under 4096.
  EXPECT_EQ(out.buffered().size(), 4007u);
  ASSERT_TRUE(out.write_all(std::string(100, 'b')));  // does not fit: the buffer goes first
  EXPECT_EQ(out.buffered(), std::string(100, 'b'));
  EXPECT_EQ(pty.drain(), "\x1b[>4;1m" + std::string(4000, 'a'));

  const std::string large(5000, 'c');
  ASSERT_TRUE(out.write_all(large));
  EXPECT_EQ(out.buffered(), "") << "4096 bytes or more bypass the buffer";
  EXPECT_EQ(pty.drain(), std::string(100, 'b') + large);

  ASSERT_TRUE(out.write_all("end"));
  ASSERT_TRUE(out.flush());
  EXPECT_EQ(pty.drain(), "end");
}

TEST(OutputBufferTest, FlushOnSomethingThatIsNoTerminalFailsWithTheDrainText) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  OutputBuffer out(fds[1]);
  ASSERT_TRUE(out.write_all("x"));
  // The pipe accepts the byte itself; the error comes from the tcdrain that follows.
  auto flushed = out.flush();
  ASSERT_FALSE(flushed);
  EXPECT_TRUE(flushed.error().to_string().starts_with("tcdrain failed"))
      << flushed.error().to_string();
  ::close(fds[0]);
  ::close(fds[1]);
}

}  // namespace
}  // namespace cli::unix_tty
