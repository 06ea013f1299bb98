// What a builder turns into: home and working directory, program and
// argument zero (login shells get "-name"), and the complete environment
// with SHELL always set.

#include <gtest/gtest.h>

#include "pty/command/command-builder.h"
#include "test-support/temp-dir.h"

namespace pty {
namespace {

std::optional<UserEntry> no_user() { return std::nullopt; }
std::optional<UserEntry> user_at_home() { return UserEntry{"/home/db-user", "/bin/sh"}; }
// The byte e9 opens a three-byte UTF-8 sequence that never continues, so this home is not valid
// UTF-8.
std::optional<UserEntry> user_with_bad_home() { return UserEntry{"/home/caf\xe9", "/bin/sh"}; }

// A builder with nothing from this process's environment.
CommandBuilder bare(std::vector<std::string> argv) {
  // An empty argv selects the default program, which is how the tests ask for the login shell.
  auto builder = argv.empty() ? CommandBuilder::new_default_prog()
                              : CommandBuilder::from_argv(std::move(argv));
  // Builders start with a copy of the base environment; clearing it makes the expected lists
  // depend only on what each test sets.
  builder.env_clear();
  return builder;
}

TEST(AsCommandTest, DefaultProgramIsTheShellAsALoginShell) {
  for (const std::string shell : {"/bin/zsh", "/bin/bash", "/bin/sh"}) {
    SCOPED_TRACE(shell);
    auto builder = bare({});
    builder.env("SHELL", shell);
    builder.env("HOME", "/");
    auto description = builder.as_command(no_user);
    ASSERT_TRUE(description.has_value()) << description.error().to_string();
    EXPECT_EQ(description->program, shell);
    // Only argument zero carries the dash and the base name, so /bin/zsh runs with "-zsh" while
    // `program` keeps the full path.
    EXPECT_EQ(description->argv,
              std::vector<std::string>{"-" + shell.substr(shell.rfind('/') + 1)});
    EXPECT_EQ(description->env, (std::vector<std::string>{"SHELL=" + shell, "HOME=/"}));
  }
}

TEST(AsCommandTest, ProgramIsResolvedAgainstTheCommandsPath) {
  auto builder = bare({"vim", "x"});
  // The first entry has no vim, so the search has to move on to the second. The machine running
  // the test needs an executable /usr/bin/vim.
  builder.env("PATH", "/nope:/usr/bin");
  builder.env("HOME", "/");
  auto description = builder.as_command(no_user);
  ASSERT_TRUE(description.has_value()) << description.error().to_string();
  EXPECT_EQ(description->program, "/usr/bin/vim");
  // Resolving the program leaves argument zero as it was typed.
  EXPECT_EQ(description->argv, (std::vector<std::string>{"vim", "x"}));

  // This process has a PATH; the command does not.
  auto without_path = bare({"vim"});
  // HOME is unset here too, but the home directory then defaults to "/", so the missing PATH is
  // the sole cause of the failure.
  auto failed = without_path.as_command(no_user);
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error().to_string(), "Unable to spawn vim because:\nUnable to resolve the PATH");
}

TEST(AsCommandTest, WorkingDirectoryFallsBackToHome) {
  ::test_support::TempDir dir;
  // A path that exists but is no directory, to show that existence alone does not make a working
  // directory usable.
  const std::string file = dir.file("file", "", 0644);
  const std::string sub = dir.dir("sub");
  struct Case {
    std::optional<std::string> cwd;
    std::optional<std::string> home;
    UserLookup users;
    std::string expected;
  };
  // The rows run from a usable cwd, through a cwd that is a file or missing, to HOME, the database
  // and finally "/". In the last row a HOME that is not UTF-8 is passed over in favour of the
  // database's home.
  const Case cases[] = {
      {sub, dir.path().string(), no_user, sub},
      {file, dir.path().string(), no_user, dir.path().string()},
      {dir.path().string() + "/missing", dir.path().string(), no_user, dir.path().string()},
      {std::nullopt, dir.path().string(), no_user, dir.path().string()},
      {std::nullopt, std::nullopt, user_at_home, "/home/db-user"},
      {std::nullopt, std::nullopt, no_user, "/"},
      {std::nullopt, std::string("/home/caf\xe9"), user_at_home, "/home/db-user"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cwd.value_or("(no cwd)") + " home " + c.home.value_or("(none)"));
    auto builder = bare({"/bin/true"});
    if (c.cwd) builder.cwd(*c.cwd);
    if (c.home) builder.env("HOME", *c.home);
    auto description = builder.as_command(c.users);
    ASSERT_TRUE(description.has_value()) << description.error().to_string();
    // Nothing here creates /home/db-user, yet it is expected as is: a missing cwd is replaced, but
    // a home directory from the database is not tested for existence.
    EXPECT_EQ(description->cwd, c.expected);
  }
}

// The home directory is resolved even when the cwd makes it unnecessary. A bad HOME variable falls
// through to the database, but a bad database entry has nothing behind it and is an error.
TEST(AsCommandTest, HomeThatIsNotUtf8FailsEvenWithAWorkingDirectory) {
  auto builder = bare({"/bin/true"});
  builder.cwd("/");
  auto description = builder.as_command(user_with_bad_home);
  ASSERT_FALSE(description.has_value());
  EXPECT_EQ(description.error().to_string(), "failed to resolve home dir");
}

TEST(AsCommandTest, EnvironmentIsShellThenEntriesInKeyOrder) {
  auto builder = bare({"/bin/true"});
  builder.env("ZED", "last");
  builder.env("HOME", "/");
  builder.env("ALPHA", "first");
  auto description = builder.as_command(no_user);
  ASSERT_TRUE(description.has_value());
  // SHELL was never set and there is no user entry, so its value is the /bin/sh fallback. The
  // other entries were added as ZED, HOME, ALPHA and come out sorted.
  EXPECT_EQ(description->env,
            (std::vector<std::string>{"SHELL=/bin/sh", "ALPHA=first", "HOME=/", "ZED=last"}));

  // A SHELL entry names the shell; the child sees it once.
  builder.env("SHELL", "/bin/bash");
  // The same builder is converted a second time, so as_command must leave it usable.
  description = builder.as_command(no_user);
  ASSERT_TRUE(description.has_value());
  EXPECT_EQ(description->env,
            (std::vector<std::string>{"SHELL=/bin/bash", "ALPHA=first", "HOME=/", "ZED=last"}));
}

// Each row has a single defect, so the message can only come from the check it names. The zero
// bytes are shown escaped as \x00 in the messages.
TEST(AsCommandTest, RefusesWhatExecCannotCarry) {
  struct Case {
    const char* name;
    std::vector<std::string> argv;
    std::string key;
    std::string value;
    std::string error;
  };
  const Case cases[] = {
      {"zero in an argument",
       {"/bin/echo", std::string("a\0b", 3)},
       "K",
       "v",
       "argument \"a\\x00b\" contains a zero byte"},
      {"zero in a value",
       {"/bin/true"},
       "K",
       std::string("v\0w", 3),
       "environment entry \"K=v\\x00w\" contains a zero byte"},
      {"= in a name", {"/bin/true"}, "A=B", "v", "invalid environment variable name \"A=B\""},
      {"empty name", {"/bin/true"}, "", "v", "invalid environment variable name \"\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto builder = bare(c.argv);
    builder.env("HOME", "/");
    // Setting a bad name or value is accepted here; the refusal comes when the command is made.
    builder.env(c.key, c.value);
    auto description = builder.as_command(no_user);
    ASSERT_FALSE(description.has_value());
    EXPECT_EQ(description.error().to_string(), c.error);
  }
}

}  // namespace
}  // namespace pty
