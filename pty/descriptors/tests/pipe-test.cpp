// Pipes and socket pairs: close-on-exec from the start, data flows, and a
// process out of descriptors gets the fixed error texts.

#include "pty/descriptors/pipe.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

namespace pty {
namespace {

bool has_cloexec(int fd) { return (::fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0; }

TEST(PipeTest, EndsAreCloseOnExecAndConnected) {
  auto pipe = Pipe::create();
  ASSERT_TRUE(pipe.has_value());
  EXPECT_TRUE(has_cloexec(pipe->read.raw()));
  EXPECT_TRUE(has_cloexec(pipe->write.raw()));
  ASSERT_TRUE(pipe->write.write("hi").has_value());
  char buffer[4] = {};
  auto n = pipe->read.read(buffer);
  ASSERT_TRUE(n.has_value());
  EXPECT_EQ(std::string_view(buffer, *n), "hi");
}

TEST(PipeTest, SocketPairIsCloseOnExecAndTwoWay) {
  auto pair = socketpair();
  ASSERT_TRUE(pair.has_value());
  auto& [first, second] = *pair;
  EXPECT_TRUE(has_cloexec(first.raw()));
  EXPECT_TRUE(has_cloexec(second.raw()));
  ASSERT_TRUE(first.write("ping").has_value());
  ASSERT_TRUE(second.write("pong").has_value());
  char buffer[8] = {};
  auto n = second.read(buffer);
  ASSERT_TRUE(n.has_value());
  EXPECT_EQ(std::string_view(buffer, *n), "ping");
  n = first.read(buffer);
  ASSERT_TRUE(n.has_value());
  EXPECT_EQ(std::string_view(buffer, *n), "pong");
}

// With no descriptor allowed, creation fails with the OS error beneath the
// fixed text.
[[noreturn]] void create_without_descriptors() {
  const rlimit none{0, 0};
  ::setrlimit(RLIMIT_NOFILE, &none);
  auto pipe = Pipe::create();
  auto pair = socketpair();
  const std::string emfile = std::strerror(EMFILE);
  const bool ok = !pipe && pipe.error().to_string() == "failed to create a pipe: " + emfile &&
                  !pair && pair.error().to_string() == "failed to create a socketpair: " + emfile;
  std::_Exit(ok ? 0 : 1);
}

// Checked in a child process, so that this one keeps its limit.
TEST(PipeTest, CreationFailuresCarryTheOsError) {
  EXPECT_EXIT(create_without_descriptors(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace pty
