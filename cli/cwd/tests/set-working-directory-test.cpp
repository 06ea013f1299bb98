// The working-directory announcement: its URL, the tmux wrap, and a real
// tmux following the announced directory in #{pane_path}.

#include <gtest/gtest.h>

#include <unistd.h>

#include "cli/cwd/set-working-directory.h"
#include "cli/cwd/tmux-passthru.h"
#include "test-support/child-process.h"
#include "test-support/eventually.h"
#include "test-support/scoped-environment.h"
#include "test-support/temp-dir.h"

namespace cli {
namespace {

TEST(SetWorkingDirectoryTest, Urls) {
  struct Case {
    std::string directory, host, url;
  };
  const std::vector<Case> cases{
      {"/tmp", "box", "file://box/tmp/"},
      {"/home/u/my dir", "box", "file://box/home/u/my%20dir/"},
      {"/", "box", "file://box/"},
      {"/a/./b//c/", "box", "file://box/a/b/c/"},
      {"/a/../b", "box", "file://box/a/../b/"},
      {"/q?#%\"<>`{}\\x", "BOX.Example", "file://box.example/q%3F%23%25%22%3C%3E%60%7B%7D%5Cx/"},
      {"/\x01\x7f\xc3\xa9", "box", "file://box/%01%7F%C3%A9/"},
      {"/srv", "127.0.0.1", "file://127.0.0.1/srv/"},
  };
  for (const auto& c : cases) {
    auto url = working_directory_url(c.directory, c.host);
    ASSERT_TRUE(url.has_value()) << c.directory << ": " << url.error().to_string();
    EXPECT_EQ(*url, c.url) << c.directory;
  }
  EXPECT_EQ(working_directory_url("rel", "box").error().to_string(), "cwd rel is not an absolute path");
  EXPECT_FALSE(working_directory_url("/tmp", "a b").has_value()) << "a host the URL parser rejects";
}

TEST(SetWorkingDirectoryTest, TmuxPassthruModes) {
  const std::string escape = "\x1b]1337;x\x1b\\";
  const std::string wrapped = "\x1bPtmux;\x1b\x1b]1337;x\x1b\x1b\\\x1b\\";
  EXPECT_EQ(TmuxPassthru::wrap("plain"), "\x1bPtmux;plain\x1b\\");
  {
    test_support::ScopedEnvironment env;
    env.set("TMUX", std::nullopt);
    EXPECT_EQ(TmuxPassthru::encode(TmuxPassthru::Mode::Enable, escape), wrapped);
    EXPECT_EQ(TmuxPassthru::encode(TmuxPassthru::Mode::Detect, escape), escape);
    EXPECT_EQ(TmuxPassthru::encode(TmuxPassthru::Mode::Disable, escape), escape);
    env.set("TMUX", "");
    EXPECT_EQ(TmuxPassthru::encode(TmuxPassthru::Mode::Detect, escape), wrapped);
    EXPECT_EQ(TmuxPassthru::encode(TmuxPassthru::Mode::Disable, escape), escape);
  }
  EXPECT_FALSE(TmuxPassthru::from_word("Enable").has_value());
}

TEST(SetWorkingDirectoryTest, AnnouncementPlainAndWrapped) {
  test_support::ScopedEnvironment env;
  env.set("TMUX", std::nullopt);
  SetCwdCommand command;
  command.cwd = "/tmp";
  command.host = "box";
  const std::string plain = "\x1b]7;file://box/tmp/\x1b\\";
  EXPECT_EQ(working_directory_announcement(command).value(), plain);
  command.tmux_passthru = TmuxPassthru::Mode::Enable;
  EXPECT_EQ(working_directory_announcement(command).value(), TmuxPassthru::wrap(plain) + plain);
  command.host = std::string("\xff\xfe");
  command.tmux_passthru = TmuxPassthru::Mode::Disable;
  EXPECT_EQ(working_directory_announcement(command).value(), "\x1b]7;file://localhost/tmp/\x1b\\");
  // A relative directory joins the process's own.
  command.cwd = "src";
  const auto here = std::filesystem::current_path();
  EXPECT_EQ(working_directory_announcement(command).value(),
            "\x1b]7;" + working_directory_url(here / "src", "localhost").value() + "\x1b\\");
}

// Inside tmux, the wrapped escape is for the outer terminal and the plain
// one tells tmux itself, whose pane path follows (tmux 3.3a keeps the URL
// as it came).
TEST(SetWorkingDirectoryTest, TmuxPanePathFollowsTheAnnouncement) {
  test_support::TempDir dir;
  const auto target = dir.path() / "announced dir";
  std::filesystem::create_directories(target);
  const std::string socket = (dir.path() / "tmux.sock").string();
  const std::string command = std::string(TONDREL_TTY_PROGRAM) + " set-working-directory '" +
                              target.string() + "' localhost; sleep 60";
  ASSERT_EQ(test_support::run_quiet({"tmux", "-S", socket, "-f", "/dev/null", "new-session", "-d",
                                     "-x", "80", "-y", "24", "sh", "-c", command}),
            0);
  const std::string url = working_directory_url(target, "localhost").value();
  std::string path;
  const bool followed = test_support::eventually(
      [&] {
        auto out = test_support::run_child({"tmux", "-S", socket, "display-message", "-p", "#{pane_path}"});
        path = out ? out->out : "";
        return path == url + "\n";
      },
      std::chrono::seconds(60));
  (void)test_support::run_quiet({"tmux", "-S", socket, "kill-server"});
  EXPECT_TRUE(followed) << "tmux's pane path stayed " << path;
}

}  // namespace
}  // namespace cli
