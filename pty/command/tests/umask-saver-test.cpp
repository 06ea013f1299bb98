// The saved file-creation mask: the process runs with 077 while the guard
// lives, the saved slot holds the mask it started with, and both are
// restored when the guard goes.

#include "pty/command/umask-saver.h"

#include <sys/stat.h>

#include <fstream>

#include <gtest/gtest.h>

#include "test-support/temp-dir.h"

namespace pty {
namespace {

mode_t current_umask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

TEST(UmaskSaverTest, ProcessRunsWith077AndRemembersTheStartingMask) {
  const mode_t original = ::umask(022);
  EXPECT_EQ(saved_umask(), std::nullopt);
  {
    UmaskSaver guard;
    EXPECT_EQ(current_umask(), 077u);
    EXPECT_EQ(guard.previous(), 022u);
    EXPECT_EQ(saved_umask(), 022u);
    // Files the program creates are private to the user.
    ::test_support::TempDir dir;
    const std::string file = dir.path().string() + "/f";
    std::ofstream(file) << "x";
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u);
  }
  EXPECT_EQ(current_umask(), 022u);
  EXPECT_EQ(saved_umask(), std::nullopt);
  ::umask(original);
}

}  // namespace
}  // namespace pty
