// The bootstrap's environment steps on the real process environment, which
// each test restores afterwards.

#include "startup-env/environment-cleanup.h"

#include <gtest/gtest.h>

#include <map>

#include "startup-env/environment.h"

namespace startup_env {
namespace {

namespace fs = std::filesystem;
using Vars = std::map<std::string, std::optional<std::string>>;

// Puts the whole environment back as it was.
class EnvironmentTest : public ::testing::Test {
 protected:
  // Saved by value, so nothing a test does to the environment can alter the copy.
  void SetUp() override {
    for (auto& [name, value] : env_snapshot()) saved_.emplace(name, value);
  }
  // Two passes are needed: the first removes names the test added, the second brings back those it
  // changed or removed. The first pass walks a snapshot, so unsetting variables does not disturb
  // the loop.
  void TearDown() override {
    for (auto& [name, value] : env_snapshot()) {
      if (!saved_.contains(name)) env_unset(name);
    }
    for (auto& [name, value] : saved_) env_set(name, value);
  }

  // A nullopt value unsets the name. Names not listed keep whatever the surrounding environment or
  // an earlier apply gave them.
  static void apply(const Vars& vars) {
    for (const auto& [name, value] : vars) {
      if (value) {
        env_set(name, *value);
      } else {
        env_unset(name);
      }
    }
  }
  // nullopt requires the variable to be unset; one set to "" fails the comparison. Unlisted names
  // are not checked.
  static void expect(const Vars& vars) {
    for (const auto& [name, value] : vars) EXPECT_EQ(env_get(name), value) << name;
  }

  std::map<std::string, std::string> saved_;
};

// The last two paths must come back unchanged: "/opt/dir/" ends in a separator and so has no file
// name to extend, and the byte 0xFF is not valid UTF-8.
TEST(AppendToFileNameTest, SuffixGoesOnTheFileName) {
  EXPECT_EQ(append_to_file_name("/opt/app.AppImage", ".home"), fs::path("/opt/app.AppImage.home"));
  EXPECT_EQ(append_to_file_name("t.AppImage", ".config"), fs::path("t.AppImage.config"));
  EXPECT_EQ(append_to_file_name("/opt/dir/", ".home"), fs::path("/opt/dir/"));
  EXPECT_EQ(append_to_file_name("/opt/\xff", ".home"), fs::path("/opt/\xff"));
}

TEST_F(EnvironmentTest, ExecutableVariablesNameTheFrontEndBesideTheProgram) {
  // Set first, so that finding them unset below proves they were removed and not merely absent.
  for (std::string_view name : kParentInstanceVariables) env_set(name, "inherited");
  set_executable_vars(fs::path("/usr/bin/tondrel-tty-gui"));
  for (std::string_view name : kParentInstanceVariables) EXPECT_FALSE(env_get(name)) << name;
  expect({{"TONDREL_TTY_EXECUTABLE", "/usr/bin/tondrel-tty"},
          {"TONDREL_TTY_EXECUTABLE_DIR", "/usr/bin"}});
}

// Without a path the two executable variables must stay unset, yet inherited ones such as
// CORVANE_PANE still go. TONDREL_TTY_PANE survives, so removal does not simply follow the
// TONDREL_TTY_ prefix.
TEST_F(EnvironmentTest, UnknownExecutableStillRemovesTheParentsVariables) {
  apply({{"CORVANE_PANE", "3"}, {"TONDREL_TTY_EXECUTABLE", std::nullopt},
         {"TONDREL_TTY_EXECUTABLE_DIR", std::nullopt}, {"TONDREL_TTY_PANE", "4"}});
  set_executable_vars(std::nullopt);
  expect({{"CORVANE_PANE", std::nullopt}, {"TONDREL_TTY_EXECUTABLE", std::nullopt},
          {"TONDREL_TTY_EXECUTABLE_DIR", std::nullopt}, {"TONDREL_TTY_PANE", "4"}});
}

// The name becomes part of the test's name, so it must be unique and free of spaces. The after map
// lists just the variables worth checking, not the whole resulting environment.
struct AppImageCase {
  std::string name;
  fs::path home_dir;
  Vars before;
  Vars after;
};

// Deriving from EnvironmentTest gives each parameter its own save and restore, so cases cannot
// leak variables into one another.
class AppImageTest : public EnvironmentTest, public ::testing::WithParamInterface<AppImageCase> {};

TEST_P(AppImageTest, UndoesTheRuntimesChanges) {
  apply(GetParam().before);
  // The callback stands for looking up the user's real home. "/home/real" differs from the homes
  // in the cases, so seeing it in HOME shows that the lookup was used.
  fixup_appimage({GetParam().home_dir, [] { return std::optional<std::string>("/home/real"); }});
  expect(GetParam().after);
}

const Vars kConfigVars = {{"TONDREL_TTY_CONFIG_FILE", "/x/cfg.lua"}, {"TONDREL_TTY_CONFIG_DIR", "/x"}};

// Entries in more win over those in vars, and a nullopt is stored as an explicit "unset" instead
// of erasing the name.
Vars with(Vars vars, const Vars& more) {
  for (const auto& [name, value] : more) vars[name] = value;
  return vars;
}

// A portable directory is recognised by the image's path plus a suffix: with
// APPIMAGE=/opt/t.AppImage, a home of /opt/t.AppImage.home is replaced by the real one, and an
// XDG_CONFIG_HOME of /opt/t.AppImage.config is unset. Both also drop the kConfigVars names, which
// an ordinary configuration home keeps. Without APPIMAGE the same values are left alone. PATH is
// colon-separated, so prepending /tmp/a:b would add two wrong entries; it stays as it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppImageTest,
    ::testing::Values(
        AppImageCase{"NotAnAppImage", "/opt/t.AppImage.home",
                     with(kConfigVars, {{"APPIMAGE", std::nullopt}, {"ARGV0", "a"},
                                        {"PATH", "/usr/bin:/bin"}, {"HOME", "/opt/t.AppImage.home"},
                                        {"XDG_CONFIG_HOME", "/opt/t.AppImage.config"}}),
                     with(kConfigVars, {{"ARGV0", "a"}, {"PATH", "/usr/bin:/bin"},
                                        {"HOME", "/opt/t.AppImage.home"},
                                        {"XDG_CONFIG_HOME", "/opt/t.AppImage.config"}})},
        AppImageCase{"PortableHome", "/opt/t.AppImage.home",
                     with(kConfigVars, {{"APPIMAGE", "/opt/t.AppImage"}, {"ARGV0", "a"},
                                        {"HOME", "/opt/t.AppImage.home"},
                                        {"XDG_CONFIG_HOME", std::nullopt}}),
                     {{"ARGV0", std::nullopt}, {"HOME", "/home/real"},
                      {"TONDREL_TTY_CONFIG_FILE", std::nullopt},
                      {"TONDREL_TTY_CONFIG_DIR", std::nullopt}}},
        AppImageCase{"PortableConfig", "/home/me",
                     with(kConfigVars, {{"APPIMAGE", "/opt/t.AppImage"}, {"HOME", "/home/me"},
                                        {"XDG_CONFIG_HOME", "/opt/t.AppImage.config"}}),
                     {{"HOME", "/home/me"}, {"XDG_CONFIG_HOME", std::nullopt},
                      {"TONDREL_TTY_CONFIG_FILE", std::nullopt},
                      {"TONDREL_TTY_CONFIG_DIR", std::nullopt}}},
        AppImageCase{"OrdinaryConfigHomeStays", "/home/me",
                     with(kConfigVars, {{"APPIMAGE", "/opt/t.AppImage"},
                                        {"XDG_CONFIG_HOME", "/home/me/.config"}}),
                     with(kConfigVars, {{"XDG_CONFIG_HOME", "/home/me/.config"}})},
        AppImageCase{"PathGainsTheMountFirst", "/home/me",
                     {{"APPIMAGE", "/opt/t.AppImage"}, {"PATH", "/usr/bin:/bin"},
                      {"TONDREL_TTY_EXECUTABLE_DIR", "/tmp/.mount_x"}},
                     {{"PATH", "/tmp/.mount_x:/usr/bin:/bin"}}},
        AppImageCase{"MountWithAColonLeavesPath", "/home/me",
                     {{"APPIMAGE", "/opt/t.AppImage"}, {"PATH", "/usr/bin:/bin"},
                      {"TONDREL_TTY_EXECUTABLE_DIR", "/tmp/a:b"}},
                     {{"PATH", "/usr/bin:/bin"}}}),
    [](const auto& info) { return info.param.name; });

TEST_F(EnvironmentTest, SnapVariablesGoOnlyUnderASnap) {
  apply({{"SNAP", std::nullopt}, {"SNAP_NAME", "t"}, {"LD_LIBRARY_PATH", "/snap/lib"}});
  fixup_snap();
  expect({{"SNAP_NAME", "t"}, {"LD_LIBRARY_PATH", "/snap/lib"}});

  // LD_LIBRARY_PATH is still set from the first half, so its removal is tested here. "SNAP_" has
  // the prefix with nothing after it and goes; "SNAPPY" lacks the underscore and stays.
  apply({{"SNAP", "/snap/t"}, {"SNAP_NAME", "t"}, {"SNAP_", "x"}, {"SNAPPY", "y"}});
  fixup_snap();
  expect({{"SNAP", std::nullopt}, {"SNAP_NAME", std::nullopt}, {"SNAP_", std::nullopt},
          {"SNAPPY", "y"}, {"LD_LIBRARY_PATH", std::nullopt}});
}

// TERM stays although it too describes a terminal.
TEST_F(EnvironmentTest, ParentTerminalVariablesGo) {
  apply({{"WINDOWID", "4711"}, {"VTE_VERSION", "7600"}, {"SHELL", "/bin/zsh"}, {"TERM", "xterm"}});
  remove_parent_terminal_variables();
  expect({{"WINDOWID", std::nullopt}, {"VTE_VERSION", std::nullopt}, {"SHELL", std::nullopt},
          {"TERM", "xterm"}});
}

}  // namespace
}  // namespace startup_env
