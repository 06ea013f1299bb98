/*
 * Tests how log files are named and how old ones are deleted, by age and by count. touch() gives
 * files chosen modification times, so no test has to wait for one to age. The sweep measures age
 * against a time passed in, while pruning ranks one program's files by time and spares those whose
 * process still runs.
 */
#include "startup-env/log-files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
  // This is the file name of the running test binary, so renaming the test program breaks the
  // check.
  EXPECT_EQ(executable_file_name(), "startup_env_tests");
}

// The times are set after the stream has closed, since writing would refresh them. The time point
// is split into whole seconds and a nanosecond remainder, as timespec requires.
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

// Age must exceed the limit: a file of seven days and one second goes, one of exactly seven days
// stays until the second sweep runs with a clock one second later.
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
    // Adding "inside" refreshed the directory's own time. It is set back here, so that the
    // directory does not survive merely by looking new.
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

// File i is 100 - i seconds old, so keeping 3 of the 7 leaves i = 4, 5 and 6. The file with this
// process's id is two weeks old and stays because the process is alive.
TEST(LogFiles, PruneKeepsTheNewestOfEndedRunsAndEveryRunningOne) {
  test_support::TempDir temp;
  const fs::path& dir = temp.path();
  auto now = system_clock::now();
  // Process ids from 4194304 (the largest pid_max) up belong to no process.
  constexpr long kGone = 4194304;
  for (long i = 0; i < 7; ++i) {
    touch(dir / log_file_name("tondrel-tty", kGone + i), now - seconds(100 - i));
  }
  const fs::path running = dir / log_file_name("tondrel-tty", ::getpid());
  touch(running, now - kLogFileMaxAge * 2);
  const fs::path other = dir / log_file_name("tondrel-tty-gui", kGone + 100);
  touch(other, now - seconds(1000));
  // These names have no id, a letter after the digits, or another extension, so pruning must not
  // take them for log files despite their age.
  for (const char* name : {"tondrel-tty-log-.txt", "tondrel-tty-log-12x.txt", "tondrel-tty-log-1.log"}) {
    touch(dir / name, now - seconds(1000));
  }
  fs::create_directory(dir / log_file_name("tondrel-tty", kGone + 50));

  prune_log_files(dir, "tondrel-tty", 3);

  for (long i = 0; i < 7; ++i) {
    EXPECT_EQ(fs::exists(dir / log_file_name("tondrel-tty", kGone + i)), i >= 4) << i;
  }
  EXPECT_TRUE(fs::exists(running));
  EXPECT_TRUE(fs::exists(other));
  for (const char* name : {"tondrel-tty-log-.txt", "tondrel-tty-log-12x.txt", "tondrel-tty-log-1.log"}) {
    EXPECT_TRUE(fs::exists(dir / name)) << name;
  }
  EXPECT_TRUE(fs::is_directory(dir / log_file_name("tondrel-tty", kGone + 50)));
}

TEST(LogFiles, SweepOfAMissingDirectoryDoesNothing) {
  test_support::TempDir temp;
  sweep_old_log_files(temp.path() / "missing", system_clock::now());
  EXPECT_TRUE(fs::exists(temp.path()));
}

}  // namespace
}  // namespace startup_env
