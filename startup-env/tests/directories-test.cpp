/*
 * Tests how the program's directories are derived from environment variables, the user database's
 * home and a fixed home, and how user-only directories are created. The table test turns plain
 * maps into DirectorySources and passes those to the `_from` functions, so a row needs no change
 * to the process environment. A second test does change the real environment, to show that the
 * process-wide values are not computed again. The creation tests work inside temporary directories
 * and read the resulting modes back with stat.
 */
#include "startup-env/directories.h"

#include <sys/stat.h>

#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "startup-env/environment.h"
#include "test-support/temp-dir.h"

namespace startup_env {
namespace {

namespace fs = std::filesystem;
using Env = std::map<std::string, std::string>;
using Dir = std::optional<std::string>;  // nullopt: no home directory found

// The lambdas capture copies, so the returned sources stay valid after the arguments are gone.
DirectorySources sources_for(const Env& env, Dir user_db_home, Dir fixed_home) {
  DirectorySources sources{
      .env = [env](std::string_view name) -> std::optional<std::string> {
        auto found = env.find(std::string(name));
        // An absent name gives nullopt while an empty value comes back as "", which keeps an unset
        // HOME and HOME="" apart as inputs.
        if (found == env.end()) return std::nullopt;
        return found->second;
      },
      .user_db_home = [user_db_home] { return user_db_home; },
      .fixed_home = {},
  };
  // With no fixed home the member stays empty, instead of holding a callback that returns nothing.
  if (fixed_home) {
    sources.fixed_home = [fixed_home]() -> std::optional<fs::path> { return *fixed_home; };
  }
  return sources;
}

// Comparing strings is stricter than comparing paths: fs::path treats "/a//b" and "/a/b" as equal,
// and a doubled separator would go unnoticed.
std::optional<std::string> text(const std::optional<fs::path>& path) {
  if (!path) return std::nullopt;
  return path->string();
}

// The env, user_db_home and fixed_home fields are inputs; the rest are expected results, where
// nullopt means that no directory may be returned. For config, nullopt means no list at all, which
// is not the same as an empty list.
struct DirCase {
  const char* name;
  Env env;
  Dir user_db_home;
  Dir fixed_home;
  Dir home;
  std::optional<std::vector<std::string>> config;
  Dir runtime;
  Dir data;
  Dir cache;
};

// The rows pin which values count as usable. "/etc/xdg::rel:/opt/cfg:" splits into "/etc/xdg", "",
// "rel", "/opt/cfg" and "", and just the two absolute entries follow the home's own directory. An
// empty home from the user database counts as no home. In the last row the cache directory is
// expected under .local/share, not .cache, because without a current home it falls back to the
// same place as the runtime directory.
TEST(Directories, RulesTable) {
  const std::vector<std::string> default_config = {"/h/.config/tondrel-tty"};
  const DirCase cases[] = {
      {"only HOME", {{"HOME", "/h"}}, "/db", {},
       "/h", default_config, "/h/.local/share/tondrel-tty", "/h/.local/share/tondrel-tty",
       "/h/.cache/tondrel-tty"},
      {"empty HOME falls back to the user database", {{"HOME", ""}}, "/db", {},
       "/db", std::vector<std::string>{"/db/.config/tondrel-tty"},
       "/db/.local/share/tondrel-tty", "/db/.local/share/tondrel-tty", "/db/.cache/tondrel-tty"},
      {"no HOME and no database home", {}, "", {},
       {}, {}, {}, {}, {}},
      {"no home but absolute bases", {{"XDG_RUNTIME_DIR", "/run/user/7"},
                                      {"XDG_CONFIG_HOME", "/c"},
                                      {"XDG_DATA_HOME", "/d"},
                                      {"XDG_CACHE_HOME", "/k"}}, {}, {},
       {}, std::vector<std::string>{"/c/tondrel-tty"}, "/run/user/7/tondrel-tty",
       "/d/tondrel-tty", "/k/tondrel-tty"},
      {"absolute XDG_CONFIG_HOME", {{"HOME", "/h"}, {"XDG_CONFIG_HOME", "/x/conf"}}, {}, {},
       "/h", std::vector<std::string>{"/x/conf/tondrel-tty"}, "/h/.local/share/tondrel-tty",
       "/h/.local/share/tondrel-tty", "/h/.cache/tondrel-tty"},
      // Relative configuration bases would load scripts from the current directory.
      {"relative XDG_CONFIG_HOME is ignored", {{"HOME", "/h"}, {"XDG_CONFIG_HOME", "conf"}}, {}, {},
       "/h", default_config, "/h/.local/share/tondrel-tty", "/h/.local/share/tondrel-tty",
       "/h/.cache/tondrel-tty"},
      {"empty XDG_CONFIG_HOME is ignored", {{"HOME", "/h"}, {"XDG_CONFIG_HOME", ""}}, {}, {},
       "/h", default_config, "/h/.local/share/tondrel-tty", "/h/.local/share/tondrel-tty",
       "/h/.cache/tondrel-tty"},
      {"XDG_CONFIG_DIRS in order", {{"HOME", "/h"}, {"XDG_CONFIG_DIRS", "/etc/xdg:/opt/cfg"}}, {},
       {}, "/h",
       std::vector<std::string>{"/h/.config/tondrel-tty", "/etc/xdg/tondrel-tty",
                                "/opt/cfg/tondrel-tty"},
       "/h/.local/share/tondrel-tty", "/h/.local/share/tondrel-tty", "/h/.cache/tondrel-tty"},
      {"empty and relative XDG_CONFIG_DIRS entries are skipped",
       {{"HOME", "/h"}, {"XDG_CONFIG_DIRS", "/etc/xdg::rel:/opt/cfg:"}}, {}, {}, "/h",
       std::vector<std::string>{"/h/.config/tondrel-tty", "/etc/xdg/tondrel-tty",
                                "/opt/cfg/tondrel-tty"},
       "/h/.local/share/tondrel-tty", "/h/.local/share/tondrel-tty", "/h/.cache/tondrel-tty"},
      {"empty XDG_CONFIG_DIRS", {{"HOME", "/h"}, {"XDG_CONFIG_DIRS", ""}}, {}, {},
       "/h", default_config, "/h/.local/share/tondrel-tty", "/h/.local/share/tondrel-tty",
       "/h/.cache/tondrel-tty"},
      {"absolute XDG_RUNTIME_DIR", {{"HOME", "/h"}, {"XDG_RUNTIME_DIR", "/run/user/1000"}}, {},
       {}, "/h", default_config, "/run/user/1000/tondrel-tty", "/h/.local/share/tondrel-tty",
       "/h/.cache/tondrel-tty"},
      {"relative XDG_RUNTIME_DIR is ignored", {{"HOME", "/h"}, {"XDG_RUNTIME_DIR", "run"}}, {},
       {}, "/h", default_config, "/h/.local/share/tondrel-tty", "/h/.local/share/tondrel-tty",
       "/h/.cache/tondrel-tty"},
      {"data and cache bases", {{"HOME", "/h"}, {"XDG_DATA_HOME", "/d"},
                                {"XDG_CACHE_HOME", "/k"}}, {}, {},
       "/h", default_config, "/h/.local/share/tondrel-tty", "/d/tondrel-tty",
       "/k/tondrel-tty"},
      {"relative data and cache bases are ignored", {{"HOME", "/h"}, {"XDG_DATA_HOME", "d"},
                                                     {"XDG_CACHE_HOME", "k"}}, {}, {},
       "/h", default_config, "/h/.local/share/tondrel-tty", "/h/.local/share/tondrel-tty",
       "/h/.cache/tondrel-tty"},
      // The program's home is fixed at first use; the data and cache bases
      // look the home up again, the rest keep the fixed one.
      {"fixed home differs from the current HOME", {{"HOME", "/real"}}, {}, "/portable",
       "/real", std::vector<std::string>{"/portable/.config/tondrel-tty"},
       "/portable/.local/share/tondrel-tty", "/real/.local/share/tondrel-tty",
       "/real/.cache/tondrel-tty"},
      {"data and cache fall back to the fixed home", {}, {}, "/fixed",
       {}, std::vector<std::string>{"/fixed/.config/tondrel-tty"},
       "/fixed/.local/share/tondrel-tty", "/fixed/.local/share/tondrel-tty",
       "/fixed/.local/share/tondrel-tty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DirectorySources sources = sources_for(c.env, c.user_db_home, c.fixed_home);
    EXPECT_EQ(text(home_dir_from(sources)), c.home);
    auto config = config_dirs_from(sources);
    std::optional<std::vector<std::string>> config_text;
    if (config) {
      // Engaged before the loop, so an empty list would still compare as different from no list.
      config_text.emplace();
      for (const auto& dir : *config) config_text->push_back(dir.string());
    }
    EXPECT_EQ(config_text, c.config);
    EXPECT_EQ(text(runtime_dir_from(sources)), c.runtime);
    EXPECT_EQ(text(data_dir_from(sources)), c.data);
    EXPECT_EQ(text(cache_dir_from(sources)), c.cache);
  }
}

// Puts one variable back at scope exit, also when an assertion leaves the test early. name_ must
// be declared before saved_: members are initialised in declaration order, and saved_ is read
// through name_ because the parameter has been moved from.
class EnvRestorer {
 public:
  explicit EnvRestorer(std::string name) : name_(std::move(name)), saved_(env_get(name_)) {}
  ~EnvRestorer() {
    if (saved_) {
      env_set(name_, *saved_);
    } else {
      // A variable that was absent has to be removed; setting it to "" would leave it present for
      // later tests.
      env_unset(name_);
    }
  }

 private:
  std::string name_;
  std::optional<std::string> saved_;
};

// The first calls come before the variables change, so the values are fixed by then whichever test
// ran earlier.
TEST(Directories, ProcessValuesAreComputedOnce) {
  fs::path first = runtime_dir();
  std::vector<fs::path> first_config = config_dirs();
  EnvRestorer runtime("XDG_RUNTIME_DIR"), config("XDG_CONFIG_HOME");
  // Both replacements are absolute paths. A relative one is ignored by the lookup rules, so the
  // test would pass even if the values were computed again.
  env_set("XDG_RUNTIME_DIR", "/somewhere/else");
  env_set("XDG_CONFIG_HOME", "/somewhere/else");
  EXPECT_EQ(runtime_dir(), first);
  EXPECT_EQ(config_dirs(), first_config);
  EXPECT_FALSE(home_dir().empty());
}

// The mask drops the file type and keeps the permission, set-id and sticky bits. stat follows
// links, so a link reports its target's mode. If stat fails, the failure is recorded and the
// zeroed struct yields mode 0.
mode_t mode_of(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// The umask belongs to the whole process, so a changed one must not outlive the test. umask()
// returns the old mask while setting the new one, which is what the destructor puts back.
class UmaskGuard {
 public:
  explicit UmaskGuard(mode_t mask) : previous_(::umask(mask)) {}
  ~UmaskGuard() { ::umask(previous_); }

 private:
  mode_t previous_;
};

// Mask 0 would expose directories created with a wide mode. Mask 0277 would cut a requested 0700
// down to 0500, taking away the owner's write permission that creating "b" inside "a" normally
// needs.
TEST(CreateUserOnlyDirs, NewDirectoriesArePrivateWhateverTheUmask) {
  for (mode_t mask : {mode_t{0}, mode_t{022}, mode_t{0277}}) {
    SCOPED_TRACE(mask);
    test_support::TempDir temp;
    // Declared after temp, so the temporary directory is created under the normal umask and
    // removed once that is back.
    UmaskGuard guard(mask);
    fs::path target = temp.path() / "a" / "b" / "c";
    ASSERT_TRUE(create_user_only_dirs(target).has_value());
    for (const fs::path& dir : {temp.path() / "a", temp.path() / "a" / "b", target}) {
      EXPECT_EQ(mode_of(dir), 0700u) << dir;
    }
  }
}

TEST(CreateUserOnlyDirs, ExistingDirectoriesAreLeftAlone) {
  test_support::TempDir temp;
  fs::path existing = temp.path() / "shared";
  ASSERT_EQ(::mkdir(existing.c_str(), 0755), 0);
  // mkdir's mode is filtered by the umask: under 077 the directory would start as 0700. chmod is
  // not filtered, so the later comparison with 0755 holds everywhere.
  ASSERT_EQ(::chmod(existing.c_str(), 0755), 0);

  EXPECT_TRUE(create_user_only_dirs(existing).has_value());
  EXPECT_EQ(mode_of(existing), 0755u);
  EXPECT_TRUE(create_user_only_dirs(existing / "own/").has_value());  // trailing slash
  EXPECT_EQ(mode_of(existing), 0755u);
  EXPECT_EQ(mode_of(existing / "own"), 0700u);

  // A link to a directory counts as the directory.
  fs::create_directory_symlink(existing, temp.path() / "link");
  EXPECT_TRUE(create_user_only_dirs(temp.path() / "link").has_value());
  EXPECT_TRUE(create_user_only_dirs(temp.path() / "link" / "deeper").has_value());
  // The new directory appears in the link's target, with the private mode.
  EXPECT_EQ(mode_of(existing / "deeper"), 0700u);
}

TEST(CreateUserOnlyDirs, FailuresCarryTheSystemError) {
  test_support::TempDir temp;
  fs::path file = temp.path() / "file";
  std::ofstream(file) << "x";

  auto on_file = create_user_only_dirs(file);
  ASSERT_FALSE(on_file.has_value());
  EXPECT_EQ(on_file.error().to_string(),
            "creating directory " + file.string() + ": File exists");

  // Here a parent component is the regular file, not the target itself, so the system reports a
  // different error. Just the reason is checked, not which path the message names.
  auto under_file = create_user_only_dirs(file / "sub" / "dir");
  ASSERT_FALSE(under_file.has_value());
  EXPECT_NE(under_file.error().to_string().find("Not a directory"), std::string::npos)
      << under_file.error().to_string();

  EXPECT_FALSE(create_user_only_dirs("").has_value());
}

}  // namespace
}  // namespace startup_env
