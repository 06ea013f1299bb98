// Owned descriptors: duplication keeps close-on-exec (also through the
// fallback for kernels without F_DUPFD_CLOEXEC), duplicates are independent
// owners of one open file, failures carry the OS error beneath their text.

#include "pty/descriptors/file-descriptor.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

#include "pty/descriptors/pipe.h"

namespace pty {
namespace {

bool fd_is_open(int fd) { return ::fcntl(fd, F_GETFD) >= 0; }
bool fd_has_cloexec(int fd) { return (::fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0; }

// Plays a kernel that does not know F_DUPFD_CLOEXEC: EINVAL is the one errno that sends
// dup_cloexec to its fallback.
int fails_with_einval(int) {
  errno = EINVAL;
  return -1;
}
// An errno other than EINVAL ends dup_cloexec at once. The argument is ignored, so no real
// descriptor is touched.
int fails_with_ebadf(int) {
  errno = EBADF;
  return -1;
}

TEST(FileDescriptorTest, DuplicatesAreCloseOnExecAndIndependentOwners) {
  auto pipe = Pipe::create();
  ASSERT_TRUE(pipe.has_value());
  // A descriptor without close-on-exec as the source.
  const int plain = ::dup(pipe->write.raw());
  // dup(2) clears close-on-exec on its copy although the pipe's end has it, so the flag found
  // below was set by FileDescriptor::dup and not inherited.
  ASSERT_FALSE(fd_has_cloexec(plain));
  auto copy = FileDescriptor::dup(plain);
  ASSERT_TRUE(copy.has_value());
  EXPECT_TRUE(fd_has_cloexec(copy->raw()));
  auto clone = copy->try_clone();
  ASSERT_TRUE(clone.has_value());
  EXPECT_TRUE(fd_has_cloexec(clone->raw()));
  auto stdio = copy->as_child_stdio();
  ASSERT_TRUE(stdio.has_value());
  EXPECT_TRUE(fd_has_cloexec(stdio->raw()));

  // The number is noted before the move, since raw() asserts on a moved-from value.
  const int copy_fd = copy->raw();
  { FileDescriptor gone = std::move(*copy); }
  EXPECT_FALSE(fd_is_open(copy_fd));
  ASSERT_TRUE(clone->write("x").has_value());  // the clone still reaches the pipe
  ::close(plain);

  char byte = 0;
  auto n = pipe->read.read(std::span(&byte, 1));
  ASSERT_TRUE(n.has_value());
  EXPECT_EQ(*n, 1u);
  EXPECT_EQ(byte, 'x');
}

TEST(FileDescriptorTest, FallbackWithoutDupfdCloexecStillSetsCloexec) {
  auto pipe = Pipe::create();
  ASSERT_TRUE(pipe.has_value());
  const int plain = ::dup(pipe->read.raw());
  // The stub forces the path of plain dup and F_SETFD. The source has no close-on-exec itself, so
  // the flag can only come from the fallback.
  auto copy = detail::dup_cloexec(plain, fails_with_einval);
  ASSERT_TRUE(copy.has_value()) << copy.error().to_string();
  EXPECT_NE(copy->raw(), plain);
  EXPECT_TRUE(fd_has_cloexec(copy->raw()));
  ::close(plain);
}

TEST(FileDescriptorTest, DupErrorsNameTheDescriptorOverTheOsError) {
  struct Case {
    const char* name;
    int (*dupfd_cloexec)(int);
  };
  // Once through F_DUPFD_CLOEXEC failing outright, once through the fallback
  // whose dup() fails: both report the descriptor.
  for (const Case& c : {Case{"direct", fails_with_ebadf}, Case{"fallback", fails_with_einval}}) {
    SCOPED_TRACE(c.name);
    // A number that was just open and is closed again, so that the fallback's real dup() fails
    // with EBADF. The direct case gets EBADF from its stub, whatever the number is.
    const int closed = [] {
      const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
      ::close(fd);
      return fd;
    }();
    auto copy = detail::dup_cloexec(closed, c.dupfd_cloexec);
    ASSERT_FALSE(copy.has_value());
    EXPECT_EQ(copy.error().contexts(),
              std::vector<std::string>{"dup of fd " + std::to_string(closed) + " failed"});
    EXPECT_EQ(copy.error().root_message(), std::strerror(EBADF));
  }
  // The stub fails before descriptor 7 is looked at, so it does not matter whether 7 is open.
  auto seven = detail::dup_cloexec(7, fails_with_ebadf);
  ASSERT_FALSE(seven.has_value());
  EXPECT_EQ(seven.error().to_string(), std::string("dup of fd 7 failed: ") + std::strerror(EBADF));
}

TEST(FileDescriptorTest, NonBlockingModeIsSharedByEveryDuplicate) {
  auto pipe = Pipe::create();
  ASSERT_TRUE(pipe.has_value());
  auto other = pipe->read.try_clone();
  ASSERT_TRUE(other.has_value());
  ASSERT_TRUE(other->set_non_blocking(true).has_value());

  char byte = 0;
  // The pipe is empty but its write end is still open: a blocking read would hang here, and with
  // the write end closed it would return 0. EAGAIN shows that the mode set through the duplicate
  // reached this descriptor.
  auto n = pipe->read.read(std::span(&byte, 1));
  ASSERT_FALSE(n.has_value());
  EXPECT_EQ(n.error().os_error, EAGAIN);

  ASSERT_TRUE(other->set_non_blocking(false).has_value());
  EXPECT_EQ(::fcntl(pipe->read.raw(), F_GETFL) & O_NONBLOCK, 0);
}

TEST(FileDescriptorTest, ReadAndWriteReportThePlainOsError) {
  auto pipe = Pipe::create();
  ASSERT_TRUE(pipe.has_value());
  char byte = 0;
  auto read = pipe->write.read(std::span(&byte, 1));  // the write end cannot be read
  ASSERT_FALSE(read.has_value());
  EXPECT_EQ(read.error().os_error, EBADF);
  // from_errno leaves the message empty, so the text comes from strerror.
  EXPECT_EQ(read.error().to_string(), std::strerror(EBADF));

  auto written = pipe->read.write("x");  // nor the read end written
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error().os_error, EBADF);
}

TEST(FileDescriptorTest, ReleaseGivesUpOwnership) {
  auto pipe = Pipe::create();
  ASSERT_TRUE(pipe.has_value());
  // release() leaves -1 in pipe->write, so destroying the moved pipe below closes the read end
  // alone.
  const int raw = std::move(pipe->write).release();
  { Pipe gone = std::move(*pipe); }
  EXPECT_TRUE(fd_is_open(raw));
  ::close(raw);
}

TEST(FileDescriptorTest, SetNonBlockingFailureNamesTheOperation) {
  auto dir = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(dir, 0);
  // FIONBIO works on any descriptor; a closed one makes it fail.
  FileDescriptor fd = FileDescriptor::adopt(dir);
  const int raw = fd.raw();
  ::close(raw);
  // The owner still holds the number closed above, so raw() passes its assertion and the ioctl
  // itself fails with EBADF. The release at the end keeps the destructor from closing that number
  // a second time.
  auto result = fd.set_non_blocking(true);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().to_string(),
            std::string("failed to change non-blocking mode: ") + std::strerror(EBADF));
  (void)std::move(fd).release();
}

}  // namespace
}  // namespace pty
