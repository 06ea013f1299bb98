// The default program is the user's shell started as a login shell: bash and
// zsh see "-bash" and "-zsh" as $0, and SHELL names the shell.

#include <gtest/gtest.h>

#include "pty/native/native-pty-system.h"
#include "pty/native/tests/pty-test-helpers.h"
#include "test-support/temp-dir.h"

namespace pty {
namespace {

TEST(LoginShellTest, ShellsStartAsLoginShells) {
  struct Case {
    std::string shell;
    std::string argv0;
  };
  for (const Case& c : {Case{"/bin/bash", "-bash"}, Case{"/bin/zsh", "-zsh"}}) {
    SCOPED_TRACE(c.shell);
    ::test_support::TempDir home;
    // Without start-up files zsh offers its first-run set-up instead of a prompt.
    home.file(".zshrc", "", 0644);
    auto pair = local_pty_system()->openpty({24, 80, 0, 0});
    ASSERT_TRUE(pair.has_value()) << pair.error().to_string();
    auto command = testing::clean_command({});
    command.env("SHELL", c.shell);
    command.env("HOME", home.path().string());
    command.env("ZDOTDIR", home.path().string());
    auto child = pair->slave->spawn_command(std::move(command));
    ASSERT_TRUE(child.has_value()) << child.error().to_string();
    pair->slave.reset();

    testing::OutputCollector output(*pair->master);
    auto writer = pair->master->take_writer();
    ASSERT_TRUE(writer.has_value());
    // The markers are split in the typed line, so only the shell's output
    // joins them.
    ASSERT_TRUE((*writer)->write("echo \"<\"\"$0|$SHELL>\"; exit\n").has_value());
    EXPECT_TRUE(output.wait_for("<" + c.argv0 + "|" + c.shell + ">")) << output.text();
    EXPECT_TRUE(output.wait_for_end()) << output.text();
    auto status = (*child)->wait();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->success()) << status->to_string();
  }
}

}  // namespace
}  // namespace pty
