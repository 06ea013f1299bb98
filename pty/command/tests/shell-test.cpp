// Finding the user's shell: the builder's SHELL when it can be executed, else
// the user database's shell, else /bin/sh, with a warning for each fallback.

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

#include "pty/command/command-builder.h"
#include "pty/command/shell.h"
#include "pty/log-targets.h"
#include "test-support/capture-logger.h"
#include "test-support/temp-dir.h"

namespace pty {
namespace {

std::optional<UserEntry> no_shell_user() { return std::nullopt; }
std::optional<UserEntry> user_with_bash() { return UserEntry{"/", "/bin/bash"}; }
// "/bin/caf" fills indexes 0 to 7, so the bad byte sits at index 8, the number expected in the
// warning below.
std::optional<UserEntry> user_with_bad_shell() { return UserEntry{"/", "/bin/caf\xe9"}; }
std::optional<UserEntry> user_with_missing_shell() { return UserEntry{"/", "/nonexistent/sh"}; }

// Keeps only warnings sent to the command log target, in the order they were recorded, so other
// logging cannot disturb the comparison.
std::vector<std::string> warnings() {
  std::vector<std::string> texts;
  for (const auto& record :
       test_support::CaptureLogger::instance().records_for(kCommandLogTarget)) {
    if (record.level == logging::Level::Warn) texts.push_back(record.message);
  }
  return texts;
}

TEST(ShellTest, PicksTheFirstUsableShell) {
  ::test_support::TempDir dir;
  // Mode 0644 has no execute bit, so access fails with EACCES, while the nonexistent database
  // shell fails with ENOENT.
  const std::string not_executable = dir.file("sh", "", 0644);
  struct Case {
    std::optional<std::string> shell_env;
    UserLookup users;
    std::string shell;
    std::vector<std::string> warnings;
  };
  const std::string eacces = std::strerror(EACCES);
  const std::string enoent = std::strerror(ENOENT);
  // Two fallbacks are silent: a SHELL that is not UTF-8 and a user without a database entry. The
  // others must log exactly one warning with the reason.
  const Case cases[] = {
      {"/bin/zsh", user_with_bash, "/bin/zsh", {}},
      {std::nullopt, user_with_bash, "/bin/bash", {}},
      {not_executable,
       user_with_bash,
       "/bin/bash",
       {"$SHELL -> " + not_executable + " which is not executable (" + eacces +
        "), falling back to password db lookup"}},
      {std::string("/bin/caf\xe9"), user_with_bash, "/bin/bash", {}},  // not UTF-8: not taken
      {std::nullopt, no_shell_user, "/bin/sh", {}},
      {std::nullopt,
       user_with_bad_shell,
       "/bin/sh",
       {"passwd database shell could not be represented as utf-8: incomplete utf-8 byte sequence "
        "from index 8, falling back to /bin/sh"}},
      {std::nullopt,
       user_with_missing_shell,
       "/bin/sh",
       {"passwd database shell=/nonexistent/sh which is not executable (" + enoent +
        "), falling back to /bin/sh"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shell_env.value_or("(no SHELL)"));
    // The logger is shared by the whole process, so records of the previous case must go first.
    test_support::CaptureLogger::instance().clear();
    auto builder = CommandBuilder::new_default_prog();
    // Without this the SHELL of the base environment would answer the rows that have none.
    builder.env_clear();
    if (c.shell_env) builder.env("SHELL", *c.shell_env);
    EXPECT_EQ(builder.get_shell(c.users), c.shell);
    // Has to follow the get_shell call, which is what writes the warnings.
    EXPECT_EQ(warnings(), c.warnings);
  }
}

TEST(ShellTest, RealUserDatabaseGivesAnExecutableShell) {
  // The result depends on the account running the test and may be the /bin/sh fallback, so only
  // its being executable is checked.
  const std::string shell = user_database_shell(current_user_entry);
  EXPECT_EQ(::access(shell.c_str(), X_OK), 0) << shell;
}

}  // namespace
}  // namespace pty
