// The hand-over to the GUI program: tondrel-tty, run from a directory that
// also holds a stand-in tondrel-tty-gui, becomes that program with its own
// arguments unchanged and only the standard descriptors (all of them when
// APPIMAGE is set); a missing GUI program ends with status 1.

#include <gtest/gtest.h>

#include <unistd.h>

#include "test-support/child-process.h"
#include "test-support/temp-dir.h"

namespace cli {
namespace {

class GuiHandoverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Linked, not symlinked: the front end finds its directory through
    // /proc/self/exe, which resolves links.
    place(TONDREL_TTY_PROGRAM, front_end());
    place(GUI_STUB_PROGRAM, dir_.path() / "tondrel-tty-gui");
  }

  static void place(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code error;
    std::filesystem::create_hard_link(from, to, error);
    if (error) std::filesystem::copy_file(from, to);
  }

  std::filesystem::path front_end() const { return dir_.path() / "tondrel-tty"; }

  // The front end started by a shell that leaves descriptor 5 open.
  test_support::ChildOutput run(const std::vector<std::string>& args,
                                const test_support::EnvOverrides& env = {}) const {
    test_support::RunOptions options;
    options.argv = {"bash", "-c", "exec 5</dev/null; exec \"$0\" \"$@\"", front_end().string()};
    options.argv.insert(options.argv.end(), args.begin(), args.end());
    options.env = env;
    options.env.emplace_back("CORVANE_LOG", "error");
    options.error = test_support::ErrorStream::Pipe;
    auto out = test_support::run_child(options);
    return out ? *out : test_support::ChildOutput{};
  }

  test_support::TempDir dir_;
};

TEST_F(GuiHandoverTest, ArgumentsUnchangedAndOnlyStandardDescriptors) {
  auto out = run({"--config", "font_size=12", "start", "--cwd", "/tmp"});
  ASSERT_EQ(out.exit_status, 0) << out.err;
  EXPECT_EQ(out.out, "arg --config\narg font_size=12\narg start\narg --cwd\narg /tmp\nfds 0 1 2\n");

  auto bare = run({});
  ASSERT_EQ(bare.exit_status, 0) << bare.err;
  EXPECT_EQ(bare.out, "fds 0 1 2\n");

  auto blocking = run({"-e", "vim"});
  ASSERT_EQ(blocking.exit_status, 0) << blocking.err;
  EXPECT_EQ(blocking.out, "arg -e\narg vim\nfds 0 1 2\n");
}

TEST_F(GuiHandoverTest, AppImageKeepsInheritedDescriptors) {
  auto out = run({"ls-fonts"}, {{"APPIMAGE", ""}});
  ASSERT_EQ(out.exit_status, 0) << out.err;
  // Whatever else the test runner inherited stays open too.
  EXPECT_TRUE(out.out.starts_with("arg ls-fonts\nfds 0 1 2 ")) << out.out;
  EXPECT_NE(out.out.find(" 5"), std::string::npos) << out.out;
}

TEST_F(GuiHandoverTest, RejectedOptionsNeverReachTheGui) {
  auto out = run({"start", "--no-such-option"});
  EXPECT_EQ(out.exit_status, 2);
  EXPECT_EQ(out.out, "");
}

TEST_F(GuiHandoverTest, MissingGuiProgramEndsWithStatusOne) {
  std::filesystem::remove(dir_.path() / "tondrel-tty-gui");
  auto out = run({"start"});
  EXPECT_EQ(out.exit_status, 1);
  // The message alone, on one line.
  EXPECT_TRUE(out.err.starts_with("failed to exec \"" + (dir_.path() / "tondrel-tty-gui").string() +
                                  "\" \"start\": "))
      << out.err;
  EXPECT_EQ(out.err.find('\n'), out.err.size() - 1) << out.err;
}

}  // namespace
}  // namespace cli
