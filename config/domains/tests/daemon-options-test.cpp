// Daemon options: the resolved paths, and log files opened private.

#include "config/domains/daemon-options.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>

#include "config/types/tests/conversion-text.h"
#include "dynamic-value/convert.h"
#include "test-support/command-output.h"
#include "test-support/temp-dir.h"

namespace config {
namespace {

using dynamic_value::Object;
using dynamic_value::Value;
using testing_support::conversion_text;

class UmaskScope {
 public:
  explicit UmaskScope(mode_t mask) : old_(::umask(mask)) {}
  ~UmaskScope() { ::umask(old_); }

 private:
  mode_t old_;
};

// The permission bits as stat(1) prints them.
std::string mode_of(const std::filesystem::path& path) {
  auto out = test_support::command_output("stat -c %a " + test_support::shell_quote(path.string()));
  return out ? out->substr(0, out->find('\n')) : "stat failed";
}

TEST(DaemonOptions, Conversions) {
  EXPECT_EQ(conversion_text<DaemonOptions>(Value(Object{})),
            "DaemonOptions { pid_file: None, stdout: None, stderr: None }");
  auto options = dynamic_value::from_dynamic<DaemonOptions>(
      Value(Object{{"pid_file", "~/p"}, {"stdout", "/o"}, {"stderr", Value()}}));
  ASSERT_TRUE(options) << options.error().to_string();
  EXPECT_EQ(options->pid_file, "~/p");  // taken as given
  EXPECT_EQ(dynamic_value::to_dynamic(*options).debug_string(),
            "{\"pid_file\": \"~/p\", \"stderr\": nil, \"stdout\": \"/o\"}");
  EXPECT_EQ(conversion_text<DaemonOptions>(Value(Object{{"stdout", true}})).substr(0, 74),
            "Error processing DaemonOptions::stdout: Cannot convert `Bool` to `PathBuf`");
}

TEST(DaemonOptions, ResolvedPaths) {
  const std::filesystem::path runtime = "/run/user/7/tondrel-tty";
  DaemonOptions none;
  EXPECT_EQ(none.resolved_pid_file(runtime), runtime / "pid");
  EXPECT_EQ(none.resolved_stdout(runtime), runtime / "log");
  EXPECT_EQ(none.resolved_stderr(runtime), runtime / "log");
  DaemonOptions set;
  set.pid_file = "/p";
  set.stdout_path = "/o";
  set.stderr_path = "/e";
  EXPECT_EQ(set.resolved_pid_file(runtime), "/p");
  EXPECT_EQ(set.resolved_stdout(runtime), "/o");
  EXPECT_EQ(set.resolved_stderr(runtime), "/e");
}

TEST(DaemonOptions, LogFilesArePrivateWhateverTheUmask) {
  test_support::TempDir dir;
  const std::filesystem::path runtime = dir.path() / "run" / "tondrel-tty";
  UmaskScope umask_022(022);

  DaemonOptions options;
  auto out = options.open_stdout(runtime);
  ASSERT_TRUE(out) << out.error().to_string();
  auto err = options.open_stderr(runtime);
  ASSERT_TRUE(err) << err.error().to_string();
  ASSERT_TRUE(out->write("out\n"));
  ASSERT_TRUE(err->write("err\n"));

  EXPECT_EQ(mode_of(runtime / "log"), "600");
  EXPECT_EQ(mode_of(runtime), "700");
  EXPECT_EQ(mode_of(dir.path() / "run"), "700");
  // Both streams append to the one file.
  std::ifstream log(runtime / "log");
  std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "out\nerr\n");
}

TEST(DaemonOptions, ConfiguredLogInANewDirectory) {
  test_support::TempDir dir;
  UmaskScope umask_022(022);
  DaemonOptions options;
  options.stdout_path = dir.path() / "new" / "deeper" / "out.log";
  auto out = options.open_stdout(dir.path() / "unused");
  ASSERT_TRUE(out) << out.error().to_string();
  EXPECT_EQ(mode_of(dir.path() / "new" / "deeper"), "700");
  EXPECT_EQ(mode_of(dir.path() / "new" / "deeper" / "out.log"), "600");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "unused"));
}

TEST(DaemonOptions, SymbolicLinkAtTheLogPathIsNotFollowed) {
  test_support::TempDir dir;
  const std::filesystem::path target = dir.path() / "target";
  std::ofstream(target) << "keep";
  std::filesystem::create_symlink(target, dir.path() / "log");
  const std::filesystem::path dangling = dir.path() / "dangling";
  std::filesystem::create_symlink(dir.path() / "nowhere", dangling);

  auto opened = DaemonOptions{}.open_stdout(dir.path());
  ASSERT_FALSE(opened);
  EXPECT_NE(opened.error().to_string().find("opening log file"), std::string::npos);
  EXPECT_FALSE(open_log_file(dangling));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "nowhere"));
  std::ifstream in(target);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "keep");
}

TEST(DaemonOptions, ALogFileAnotherUserMadeIsNotOpened) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  test_support::TempDir dir;
  const std::filesystem::path planted = dir.path() / "log";
  std::ofstream(planted) << "planted";
  ASSERT_EQ(::chown(planted.c_str(), 65534, 65534), 0);
  auto opened = DaemonOptions{}.open_stderr(dir.path());
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error().to_string(),
            "opening log file: " + planted.string() + " is not a file of the current user");
}

TEST(DaemonOptions, UnwritableDirectoryIsReported) {
  test_support::TempDir dir;
  std::ofstream(dir.path() / "file") << "x";
  // A path below a regular file cannot be made.
  auto opened = open_log_file(dir.path() / "file" / "sub" / "log");
  ASSERT_FALSE(opened);
  EXPECT_FALSE(opened.error().to_string().empty());
}

}  // namespace
}  // namespace config
