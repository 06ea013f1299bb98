// Closing inherited descriptors: everything above 2 goes, the standard
// streams and the one kept descriptor stay. Each case runs in a child
// process, since it closes that process's descriptors.

#include "pty/descriptors/close-descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include <gtest/gtest.h>

namespace pty {
namespace {

bool is_open(int fd) { return ::fcntl(fd, F_GETFD) >= 0; }

// Opens descriptors at known numbers, runs `close_all` keeping 11, and exits
// 0 when exactly the standard streams (as they were) and 11 remain.
[[noreturn]] void check_in_child(void (*close_all)(int keep)) {
  const bool standard[3] = {is_open(0), is_open(1), is_open(2)};
  const int source = ::open("/dev/null", O_RDONLY);
  for (int fd : {3, 10, 11, 12, 700}) ::dup2(source, fd);
  close_all(11);
  const bool ok = is_open(0) == standard[0] && is_open(1) == standard[1] &&
                  is_open(2) == standard[2] && (source < 3 || !is_open(source)) && !is_open(3) &&
                  !is_open(10) && is_open(11) && !is_open(12) && !is_open(700);
  std::_Exit(ok ? 0 : 1);
}

TEST(CloseDescriptorsTest, ClosesEverythingAboveStderrButTheKeptOne) {
  EXPECT_EXIT(check_in_child(close_fds_above_stderr_except), ::testing::ExitedWithCode(0), "");
}

TEST(CloseDescriptorsTest, DevFdListingDoesTheSameWithoutCloseRange) {
  EXPECT_EXIT(check_in_child(detail::close_fds_above_stderr_by_listing),
              ::testing::ExitedWithCode(0), "");
}

[[noreturn]] void close_at_program_start() {
  const bool stdin_open = is_open(0);
  const int source = ::open("/dev/null", O_RDONLY);
  ::dup2(source, 40);
  close_fds_above_stderr();
  std::_Exit(is_open(0) == stdin_open && (source < 3 || !is_open(source)) && !is_open(40) ? 0 : 1);
}

TEST(CloseDescriptorsTest, ProgramStartVariantKeepsOnlyTheStandardStreams) {
  EXPECT_EXIT(close_at_program_start(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace pty
