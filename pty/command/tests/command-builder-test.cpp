// Building commands: the base environment, arguments and the misuse that
// stops the program, environment entries compared exactly.

#include "pty/command/command-builder.h"

#include <gtest/gtest.h>

#include "startup-env/environment.h"

namespace pty {
namespace {

TEST(CommandBuilderTest, ConstructorsStartFromTheBaseEnvironment) {
  // Must be set before the builders are made, since they take the base environment at
  // construction.
  startup_env::env_set("TONDREL_PTY_TEST_BASE", "base value");
  for (const auto& builder :
       {CommandBuilder::create("vim"), CommandBuilder::from_argv({"ls", "-l"}),
        CommandBuilder::new_default_prog()}) {
    const auto& envs = builder.envs();
    auto entry = envs.find("TONDREL_PTY_TEST_BASE");
    ASSERT_NE(entry, envs.end());
    // The leading true marks an entry that came from the base environment rather than from a call
    // to env().
    EXPECT_EQ(entry->second, (EnvEntry{true, "TONDREL_PTY_TEST_BASE", "base value"}));
    ASSERT_TRUE(builder.get_env("SHELL").has_value());  // always present
    EXPECT_TRUE(envs.at("SHELL").is_from_base_env);
    EXPECT_FALSE(builder.get_cwd().has_value());
    EXPECT_FALSE(builder.umask().has_value());
    EXPECT_TRUE(builder.controlling_tty());
  }
  // The builders in the loop's list were all constructed before its first pass; those made below
  // no longer need the variable.
  startup_env::env_unset("TONDREL_PTY_TEST_BASE");
  EXPECT_EQ(CommandBuilder::create("vim").get_argv(), std::vector<std::string>{"vim"});
  EXPECT_EQ(CommandBuilder::from_argv({"ls", "-l"}).get_argv(),
            (std::vector<std::string>{"ls", "-l"}));
  EXPECT_TRUE(CommandBuilder::new_default_prog().is_default_prog());
}

TEST(CommandBuilderTest, BaseEnvironmentGainsShellFromTheUserDatabase) {
  const auto saved = startup_env::env_get("SHELL");
  startup_env::env_unset("SHELL");
  const auto builder = CommandBuilder::new_default_prog();
  // Put back before the first assertion, because a failing ASSERT leaves the test at once and
  // would otherwise let later tests run without SHELL.
  if (saved) startup_env::env_set("SHELL", *saved);
  ASSERT_TRUE(builder.get_env("SHELL").has_value());
  EXPECT_FALSE(builder.get_env("SHELL")->empty());
  // A shell filled in from the user database still counts as part of the base environment.
  EXPECT_TRUE(builder.envs().at("SHELL").is_from_base_env);
}

// Names differing only in case are separate entries, and a lookup in a third spelling finds
// neither.
TEST(CommandBuilderTest, EnvironmentEntriesAreKeyedExactly) {
  auto builder = CommandBuilder::create("env");
  builder.env_clear();
  EXPECT_TRUE(builder.envs().empty());
  builder.env("Path", "/a");
  builder.env("PATH", "/b");
  EXPECT_EQ(builder.envs().size(), 2u);
  EXPECT_EQ(builder.get_env("Path"), "/a");
  EXPECT_EQ(builder.get_env("PATH"), "/b");
  EXPECT_EQ(builder.get_env("path"), std::nullopt);

  builder.env("PATH", "/c");
  // Setting an existing name replaces its value without adding an entry, and the flag is false
  // because the caller set it.
  EXPECT_EQ(builder.envs().at("PATH"), (EnvEntry{false, "PATH", "/c"}));
  builder.env_remove("Path");
  builder.env_remove("missing");
  // Two entries less "Path" leaves one; removing a name that is not there changes nothing.
  EXPECT_EQ(builder.envs().size(), 1u);
}

TEST(CommandBuilderTest, ArgumentsAppendAndDefaultProgramIsFilledOnce) {
  auto builder = CommandBuilder::create("git");
  builder.args({"log", "--oneline"});
  builder.args({});
  EXPECT_EQ(builder.get_argv(), (std::vector<std::string>{"git", "log", "--oneline"}));

  auto shell = CommandBuilder::new_default_prog();
  shell.args({});  // an empty list is no misuse
  // An empty replacement keeps the builder a default one, so the real replacement below is still
  // allowed.
  shell.replace_default_prog({});
  EXPECT_TRUE(shell.is_default_prog());
  shell.replace_default_prog({"top", "-d", "1"});
  EXPECT_EQ(shell.get_argv(), (std::vector<std::string>{"top", "-d", "1"}));
}

// EXPECT_DEATH runs each block in a child process and matches the text against its stderr, so the
// test process survives. The lists are not empty because adding an empty list to a default builder
// is permitted.
TEST(CommandBuilderDeathTest, MisuseStopsTheProgram) {
  EXPECT_DEATH(
      {
        auto builder = CommandBuilder::new_default_prog();
        builder.args({"x"});
      },
      "attempted to add args to a default_prog builder");
  EXPECT_DEATH(
      {
        auto builder = CommandBuilder::create("ls");
        builder.replace_default_prog({"x"});
      },
      "attempted to replace_default_prog on a non-default_prog builder");
}

}  // namespace
}  // namespace pty
