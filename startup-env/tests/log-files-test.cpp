#include "startup-env/log-files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>

#include <gtest/gtest.h>

#include "test-support/temp-dir.h"

namespace startup_env {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;
using std::chrono::system_clock;

TEST(LogFiles, Names) {
  EXPECT_EQ(log_file_name("tondrel-tty-gui", 4711), "tondrel-tty-gui-log-4711.txt");
  EXPECT_EQ(executable_file_name(), "startup_env_tests");
}

void touch(const fs::path& path, system_clock::time_point modified) {
  std::ofstream(path) << "log\n";
  auto since_epoch = modified.time_since_epoch();
  auto secs = std::chrono::duration_cast<seconds>(since_epoch);
  timespec times[2] = {
      {.tv_sec = secs.count(), .tv_nsec = 0},
      {.tv_sec = secs.count(),
       .tv_nsec = static_cast<long>(
           std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch - secs).count())},
  };
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

TEST(LogFiles, SweepRemovesOnlyLogFilesOlderThanSevenDays) {
  test_support::TempDir temp;
  const fs::path& dir = temp.path();
  auto now = system_clock::time_point(seconds(1'700'000'000));
  auto week = kLogFileMaxAge;

  touch(dir / "tondrel-tty-gui-log-1.txt", now - week - seconds(1));
  touch(dir / "tondrel-tty-log-2.txt", now - week);  // exactly seven days: stays
  touch(dir / "tondrel-tty-mux-server-log-3.txt", now - seconds(10));
  touch(dir / "notes.txt", now - week * 4);
  touch(dir / "bad-\xFF-log-4.txt", now - week * 4);  // name not UTF-8
  fs::create_directory(dir / "dir-log-5");
  touch(dir / "dir-log-5" / "inside", now - week * 4);
  {
    timespec times[2] = {{.tv_sec = 1'000'000, .tv_nsec = 0}, {.tv_sec = 1'000'000, .tv_nsec = 0}};
    ::utimensat(AT_FDCWD, (dir / "dir-log-5").c_str(), times, 0);
  }

  sweep_old_log_files(dir, now);

  EXPECT_FALSE(fs::exists(dir / "tondrel-tty-gui-log-1.txt"));
  EXPECT_TRUE(fs::exists(dir / "tondrel-tty-log-2.txt"));
  EXPECT_TRUE(fs::exists(dir / "tondrel-tty-mux-server-log-3.txt"));
  EXPECT_TRUE(fs::exists(dir / "notes.txt"));
  EXPECT_TRUE(fs::exists(dir / "bad-\xFF-log-4.txt"));
  EXPECT_TRUE(fs::exists(dir / "dir-log-5" / "inside"));

  sweep_old_log_files(dir, now + seconds(1));
  EXPECT_FALSE(fs::exists(dir / "tondrel-tty-log-2.txt"));
}

TEST(LogFiles, SweepOfAMissingDirectoryDoesNothing) {
  test_support::TempDir temp;
  sweep_old_log_files(temp.path() / "missing", system_clock::now());
  EXPECT_TRUE(fs::exists(temp.path()));
}

}  // namespace
}  // namespace startup_env
