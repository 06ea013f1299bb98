/*
 * Drives a Logger inside the test process, with a pipe in place of standard error and a log file
 * in a temporary directory. A record passes the filter first; then its line goes to the pipe and
 * to the file, which is opened on demand, and the record goes to the in-memory rings. The tests
 * then drain the pipe and read the file to compare the two. They also cover files that can't or
 * mustn't be opened and a reader that has gone away, where the remaining output has to carry on.
 */
#include "startup-env/logger.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "startup-env/ring-log.h"
#include "test-support/temp-dir.h"

namespace startup_env {
namespace {

namespace fs = std::filesystem;
using logging::Level;

// A pipe standing in for standard error.
class Pipe {
 public:
  // Only the read end is non-blocking, which lets drain() stop when the pipe is empty although the
  // write end is still open.
  Pipe() {
    EXPECT_EQ(::pipe2(fds_, O_CLOEXEC), 0);
    ::fcntl(fds_[0], F_SETFL, O_NONBLOCK);
  }
  ~Pipe() {
    close_read();
    if (fds_[1] >= 0) ::close(fds_[1]);
  }
  // The Pipe keeps ownership of the descriptor. The tests declare it before the Logger, so it is
  // destroyed after the Logger that writes to it.
  int write_end() const { return fds_[1]; }
  void close_read() {
    if (fds_[0] >= 0) ::close(fds_[0]);
    // Marks the end as closed, so the destructor doesn't close the same number again after a test
    // has called this.
    fds_[0] = -1;
  }
  // Takes what has been written so far and removes it from the pipe, so a second call returns only
  // newer text. Nobody reads while a test logs, so the lines written before a drain must fit in
  // the pipe's buffer.
  std::string drain() {
    std::string out;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fds_[0], buffer, sizeof buffer)) > 0) out.append(buffer, n);
    return out;
  }

 private:
  int fds_[2] = {-1, -1};
};

// Gives an empty string when the file can't be opened.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Replaces each line's time of day by "T" after checking its form.
std::string without_times(const std::string& text) {
  // The alternative with \n lets the pattern match at each line start, and $1 puts the newline
  // back.
  static const std::regex time_stamp(R"((^|\n)\d\d:\d\d:\d\d\.\d\d\d  )");
  return std::regex_replace(text, time_stamp, "$1T  ");
}

// Warnings about the spec are dropped, so a mistyped spec would show only through the records it
// lets pass.
LogFilter filter_for(std::string_view spec) {
  std::vector<std::string> warnings;
  return LogFilter::from_spec(spec, warnings);
}

TEST(Logger, WritesFilteredLinesToStderrAndFileWithAGrowingTargetColumn) {
  test_support::TempDir temp;
  fs::path file = temp.path() / "prog-log-1.txt";
  Pipe err;
  Logger logger(file, filter_for("info"), false, err.write_end());

  logger.log({Level::Debug, "config", "dropped"});
  EXPECT_FALSE(fs::exists(file)) << "nothing passed yet, so no file";

  logger.log({Level::Info, "config", "first"});
  logger.log({Level::Warn, "a_target_of_20_bytes", "wide"});
  // The second "config" is padded to the 20 bytes of the wide target before it; the first was
  // written at its own 6.
  logger.log({Level::Error, "config", "after"});
  logger.flush();

  const std::string expected =
      "T  INFO   config > first\n"
      "T  WARN   a_target_of_20_bytes > wide\n"
      "T  ERROR  config               > after\n";
  EXPECT_EQ(without_times(err.drain()), expected);
  EXPECT_EQ(without_times(read_file(file)), expected);
}

TEST(Logger, TerminalLinesAreColouredAndTheFileIsNot) {
  test_support::TempDir temp;
  fs::path file = temp.path() / "prog-log-2.txt";
  Pipe err;
  Logger logger(file, filter_for("trace"), true, err.write_end());
  logger.log({Level::Debug, "mux", "hello"});
  // The file is read below without a flush or the end of the Logger, so a line must be readable as
  // soon as log() returns.
  EXPECT_EQ(without_times(err.drain()), "T  \x1b[36mDEBUG \x1b[0m \x1b[1mmux\x1b[0m > hello\n");
  EXPECT_EQ(without_times(read_file(file)), "T  DEBUG  mux > hello\n");
}

TEST(Logger, MessageExpressionFiltersRecords) {
  test_support::TempDir temp;
  Pipe err;
  // Both records share level and target, so only the expression after the slash can tell them
  // apart.
  Logger logger(temp.path() / "f.txt", filter_for("info/reload"), false, err.write_end());
  logger.log({Level::Info, "config", "no match"});
  logger.log({Level::Info, "config", "reload requested"});
  EXPECT_EQ(without_times(err.drain()), "T  INFO   config > reload requested\n");
}

TEST(Logger, LogFileIsPrivateWhateverTheUmask) {
  test_support::TempDir temp;
  fs::path file = temp.path() / "prog-log-3.txt";
  Pipe err;
  // With a umask of 0 the file gets exactly the mode the logger asks for, with nothing masked off
  // to hide a wide one. The umask belongs to the process and is restored once the Logger is gone.
  mode_t previous = ::umask(0);
  {
    Logger logger(file, filter_for("info"), false, err.write_end());
    logger.log({Level::Info, "config", "x"});
  }
  ::umask(previous);
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST(Logger, FileIsAppendedAndALinkIsNotFollowed) {
  test_support::TempDir temp;
  fs::path file = temp.path() / "prog-log-4.txt";
  std::ofstream(file) << "earlier\n";
  Pipe err;
  {
    Logger logger(file, filter_for("info"), false, err.write_end());
    logger.log({Level::Info, "t", "appended"});
  }
  EXPECT_EQ(without_times(read_file(file)), "earlier\nT  INFO   t > appended\n");

  fs::path target = temp.path() / "victim";
  std::ofstream(target) << "keep\n";
  fs::path link = temp.path() / "prog-log-5.txt";
  fs::create_symlink(target, link);
  Logger linked(link, filter_for("info"), false, err.write_end());
  linked.log({Level::Info, "t", "must not reach the target"});
  EXPECT_EQ(read_file(target), "keep\n");
  // Searches instead of comparing the whole text, because the pipe still holds the first Logger's
  // line.
  EXPECT_NE(err.drain().find("must not reach the target"), std::string::npos);
}

// A file of the log's name that another user made beforehand (to read what
// the lines tell) is never opened; standard error keeps every line.
TEST(Logger, AFileAnotherUserMadeIsNeverWritten) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  test_support::TempDir temp;
  fs::path file = temp.path() / "prog-log-9.txt";
  std::ofstream(file) << "planted\n";
  ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
  // Everyone may write to the file, so permissions would not stop the logger; the owner has to be
  // what decides.
  ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
  Pipe err;
  {
    Logger logger(file, filter_for("info"), false, err.write_end());
    logger.log({Level::Info, "t", "first"});
    logger.log({Level::Info, "t", "second"});
  }
  EXPECT_EQ(read_file(file), "planted\n");
  // The notice comes once, after the first record, and the second record doesn't repeat it.
  EXPECT_EQ(without_times(err.drain()),
            "T  INFO   t > first\nnot keeping a log file: " + file.string() +
                " is not a file of the current user\nT  INFO   t > second\n");
}

TEST(Logger, FailedOpenIsRetriedByTheNextRecord) {
  test_support::TempDir temp;
  fs::path dir = temp.path() / "runtime";
  Pipe err;
  // The parent directory doesn't exist yet, so the first open fails. That record stays on standard
  // error only and isn't written to the file later; no notice is expected either.
  Logger logger(dir / "prog-log-6.txt", filter_for("info"), false, err.write_end());
  logger.log({Level::Info, "t", "lost from the file"});
  fs::create_directory(dir);
  logger.log({Level::Info, "t", "kept"});
  EXPECT_EQ(without_times(read_file(dir / "prog-log-6.txt")), "T  INFO   t > kept\n");
  EXPECT_EQ(without_times(err.drain()),
            "T  INFO   t > lost from the file\nT  INFO   t > kept\n");
}

TEST(Logger, ReaderThatWentAwayDoesNotKillTheProcess) {
  test_support::TempDir temp;
  Pipe err;
  // Writing to a pipe without a reader raises SIGPIPE, which ends a process by default. The test
  // gets past log() only if the logger prevents that, and the file must still get the line.
  err.close_read();
  Logger logger(temp.path() / "prog-log-7.txt", filter_for("info"), false, err.write_end());
  logger.log({Level::Error, "t", "into a closed pipe"});
  EXPECT_EQ(without_times(read_file(temp.path() / "prog-log-7.txt")),
            "T  ERROR  t > into a closed pipe\n");
}

TEST(Logger, KeptRecordsReachTheRings) {
  // The rings live as long as the process, so each run (--gtest_repeat)
  // looks for messages of its own.
  static int run = 0;
  const std::string kept_text = "kept in memory 8c41 run " + std::to_string(++run);
  // Uses the number already incremented above, so both texts belong to the same run.
  const std::string filtered_text = "filtered 8c41 run " + std::to_string(run);
  test_support::TempDir temp;
  Pipe err;
  Logger logger(temp.path() / "prog-log-8.txt", filter_for("info"), false, err.write_end());
  logger.log({Level::Warn, "rings", kept_text});
  logger.log({Level::Debug, "rings", filtered_text});
  // Counts matches instead of comparing the whole list, since other tests in this process put
  // records into the same rings.
  int kept = 0, filtered = 0;
  for (const LogEntry& entry : get_log_lines()) {
    kept += entry.msg == kept_text && entry.level == Level::Warn && entry.target == "rings";
    filtered += entry.msg == filtered_text;
  }
  EXPECT_EQ(kept, 1);
  EXPECT_EQ(filtered, 0);
}

}  // namespace
}  // namespace startup_env
