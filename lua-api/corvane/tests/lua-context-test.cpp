// Building Lua contexts: the search path, the module searcher feeding the
// watch list, disabled C modules, setup functions and built-in modules.

#include "lua-api/corvane/lua-context.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>

#include "config/frontend/version-info.h"
#include "lua-api/corvane/core-functions.h"
#include "lua-support/builtin-modules.h"
#include "lua-support/module-registry.h"
#include "startup-env/directories.h"
#include "startup-env/environment.h"
#include "test-support/command-output.h"
#include "test-support/lua-chunk.h"
#include "test-support/temp-dir.h"

namespace lua_api {
namespace {

// Builds Lua contexts over made-up directories and examines them from inside, by running Lua
// assertions on package.path, the module fields and the searchers. These directories are home, two
// configuration directories and the data directory, in that order. Expected values that vary by
// case are handed to the chunks as globals. Setup functions and the deliberately broken module are
// registered in a child process, because such registrations outlive a context and would affect
// every later one.
const LuaSearchDirs kDirs{"/h", {"/c1", "/c2"}, "/d"};

// A failed Lua assert comes back as the error text of the chunk, so the message given to assert is
// what the test prints. The failure is not fatal and the test goes on.
void expect_lua(lua_State* L, std::string_view code) {
  auto ran = test_support::run_lua_chunk(L, code);
  EXPECT_TRUE(ran) << ran.error();
}

TEST(PackagePathTest, WorkedExample) {
  // The last configuration directory, /c2, is searched first, the plugin entry takes second place,
  // then come /c1 and the home directory, and the inherited path stays at the end.
  EXPECT_EQ(compute_package_path("/p1;/p2", kDirs),
            "/c2/?.lua;/c2/?/init.lua;/d/plugins/?/plugin/init.lua;/c1/?.lua;/c1/?/init.lua;"
            "/h/.tondrel-tty/?.lua;/h/.tondrel-tty/?/init.lua;/p1;/p2");
}

// Nothing relative stays: not Lua's "./?.lua", not an empty entry, not one
// under a relative home directory.
TEST(PackagePathTest, OnlyAbsoluteEntriesStay) {
  // Of the six inherited entries only /p and /q are absolute. The empty one between the two
  // semicolons goes as well.
  EXPECT_EQ(compute_package_path("/p;;./?.lua;./?/init.lua;rel/?.lua;/q",
                                 LuaSearchDirs{"/h", {"/c"}, "/d"}),
            "/c/?.lua;/c/?/init.lua;/d/plugins/?/plugin/init.lua;"
            "/h/.tondrel-tty/?.lua;/h/.tondrel-tty/?/init.lua;/p;/q");
  // With "." as home, both .tondrel-tty entries would be relative and are left out. An empty
  // inherited path adds no entry either.
  EXPECT_EQ(compute_package_path("", LuaSearchDirs{".", {"/c"}, "/d"}),
            "/c/?.lua;/c/?/init.lua;/d/plugins/?/plugin/init.lua");
}

TEST(LuaContextTest, ModuleFieldsDescribeTheContext) {
  struct Case {
    const char* config_file;
    const char* config_dir;
    const char* path_start;
  };
  const char* kUsual = "/c2/?.lua;/c2/?/init.lua;/d/plugins/?/plugin/init.lua;";
  // config_dir is the parent of the file: /c/x/cfg.lua gives /c/x, an empty name gives "/", and
  // the bare name override gives an empty string. The last two put no directory of their own in
  // front of the usual path.
  for (const Case& c : {Case{"", "/", kUsual}, Case{"override", "", kUsual},
                        Case{"/c/x/cfg.lua", "/c/x",
                             "/c/x/?.lua;/c/x/?/init.lua;/d/plugins/?/plugin/init.lua;/c2/"}}) {
    auto lua = make_lua_context(c.config_file, kDirs);
    ASSERT_TRUE(lua) << lua.error().to_string();
    lua_State* L = (*lua)->get();
    lua_pushstring(L, c.config_file);
    lua_setglobal(L, "expected_file");
    lua_pushstring(L, c.config_dir);
    lua_setglobal(L, "expected_dir");
    lua_pushstring(L, c.path_start);
    lua_setglobal(L, "expected_path_start");
    // find with a true fourth argument searches for plain text, which is needed because the path
    // is full of '?' and '.', both special in Lua patterns. A result of 1 means the path starts
    // with the expected text. The module is reached by require alone and leaves no global behind.
    expect_lua(L, R"(
      local corvane = require 'corvane'
      assert(corvane.config_file == expected_file, corvane.config_file)
      assert(corvane.config_dir == expected_dir, corvane.config_dir)
      assert(corvane.home_dir == '/h')
      assert(corvane.version == 'someone forgot to call assign_version_info')
      assert(corvane.target_triple == 'someone forgot to call assign_version_info')
      assert(type(corvane.executable_dir) == 'string')
      assert(corvane.corvane == nil and _G.corvane == nil)
      assert(package.path:find(expected_path_start, 1, true) == 1, package.path)
    )");
  }
}

// The configuration file's own directory is searched first, so that a file
// named by --config-file finds the modules beside it; it is made absolute,
// and a directory already searched, or the home directory of
// ~/.tondrel-tty.lua, is not added.
TEST(LuaContextTest, TheConfigurationFilesDirectoryIsSearchedFirst) {
  // Needed for the relative case, whose entries must come out under the current directory.
  const std::string cwd = std::filesystem::current_path().string();
  struct Case {
    std::string config_file;
    std::string path_start;
  };
  // A directory that is already searched keeps its place: for /c1/tondrel-tty.lua the path still
  // starts with /c2, and /c1 follows the plugin entry.
  const Case cases[] = {
      {"/cfgdir/tt.lua", "/cfgdir/?.lua;/cfgdir/?/init.lua;/d/plugins/?/plugin/init.lua;/c2/"},
      {"cfgdir/tt.lua", cwd + "/cfgdir/?.lua;" + cwd + "/cfgdir/?/init.lua;/d/plugins/"},
      {"/c1/tondrel-tty.lua", "/c2/?.lua;/c2/?/init.lua;/d/plugins/?/plugin/init.lua;/c1/"},
      {"/h/.tondrel-tty.lua", "/c2/?.lua;/c2/?/init.lua;/d/plugins/?/plugin/init.lua;/c1/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.config_file);
    auto lua = make_lua_context(c.config_file, kDirs);
    ASSERT_TRUE(lua) << lua.error().to_string();
    lua_State* L = (*lua)->get();
    lua_pushstring(L, c.path_start.c_str());
    lua_setglobal(L, "expected_path_start");
    expect_lua(L, "assert(package.path:find(expected_path_start, 1, true) == 1, package.path)");
  }
}

TEST(LuaContextTest, NativeModulesCannotBeLoaded) {
  auto lua = make_lua_context("", kDirs);
  ASSERT_TRUE(lua);
  // cpath is pointed at the system's C library so that require has a real file to find on such a
  // machine, and the refusal is not just a missing file. Searchers 3 and 4 are Lua's two for C
  // modules. find returns start and end, so twice is the end of the first message, and the last
  // search looks for a repeat after it.
  expect_lua((*lua)->get(), R"(
    local ok, err = pcall(package.loadlib, '/lib/x86_64-linux-gnu/libc.so.6', 'puts')
    assert(not ok and err:find('package.loadlib is disabled in safe mode', 1, true), err)
    package.cpath = '/lib/x86_64-linux-gnu/?.so.6'
    local ok2, err2 = pcall(require, 'libc')
    assert(not ok2 and err2:find("can't load C modules in safe mode", 1, true), err2)
    assert(debug == nil)
    assert(package.searchers[3]('x') == "\n\tcan't load C modules in safe mode")
    -- told once, not again by the searcher of all-in-one C libraries
    assert(package.searchers[4]('x.y') == nil)
    local _, twice = err2:find("can't load C modules in safe mode", 1, true)
    assert(not err2:find("can't load C modules in safe mode", twice, true), err2)
  )");
}

TEST(LuaContextTest, RequiredModulesJoinTheWatchList) {
  test_support::TempDir home;
  ASSERT_FALSE(home.path().empty());
  const auto config_home = home.path() / "config";
  std::filesystem::create_directories(config_home / "tondrel-tty" / "helpers");
  std::ofstream(config_home / "tondrel-tty" / "helpers" / "keys.lua") << "return {answer = 7}\n";
  std::ofstream(config_home / "tondrel-tty" / "colors.lua") << "return 'dark'\n";
  // A built-in module has no file behind it, so requiring it must add nothing to the list.
  lua_support::add_builtin_lua_module("watch-test.builtin", "return true");

  // The directories as the process would compute them with this XDG_CONFIG_HOME.
  const std::optional<std::string> saved = startup_env::env_get("XDG_CONFIG_HOME");
  // Set only while the directories are computed, and put back before any assertion can leave the
  // test.
  startup_env::env_set("XDG_CONFIG_HOME", config_home.string());
  auto config_dirs = startup_env::config_dirs_from(startup_env::process_directory_sources());
  if (saved) {
    startup_env::env_set("XDG_CONFIG_HOME", *saved);
  } else {
    startup_env::env_unset("XDG_CONFIG_HOME");
  }
  ASSERT_TRUE(config_dirs);
  // The modules were written to this directory, so the requires below depend on it being among the
  // searched ones.
  ASSERT_EQ(config_dirs->front(), config_home / "tondrel-tty");

  // No tondrel-tty.lua is written to disk here; the context needs only its path.
  auto lua = make_lua_context(config_home / "tondrel-tty" / "tondrel-tty.lua",
                              LuaSearchDirs{home.path(), *config_dirs, home.path() / "data"});
  ASSERT_TRUE(lua);
  lua_State* L = (*lua)->get();
  // The second require of helpers.keys is answered from package.loaded without a search, so its
  // file is listed once.
  expect_lua(L, R"(
    assert(require('helpers.keys').answer == 7)
    assert(require('colors') == 'dark')
    assert(require('helpers.keys').answer == 7)
    assert(require('watch-test.builtin') == true)
    require('corvane').add_to_config_reload_watch_list('/extra/a', '/extra/a')
  )");
  const std::string dir = (config_home / "tondrel-tty").string();
  // Files appear in the order they were loaded, with the dot of helpers.keys turned into a
  // directory separator. Paths added by hand are kept as given, so /extra/a stays in twice.
  EXPECT_EQ(config_reload_watch_paths(L),
            (std::vector<std::string>{dir + "/helpers/keys.lua", dir + "/colors.lua", "/extra/a",
                                      "/extra/a"}));
}

TEST(LuaContextTest, HostFunctionsReportThisMachine) {
  auto lua = make_lua_context("", kDirs);
  ASSERT_TRUE(lua);
  lua_State* L = (*lua)->get();
  // WSL kernels name Microsoft in their release or version; ask uname(1).
  const auto uname = test_support::command_output("uname -rv");
  ASSERT_TRUE(uname.has_value());
  std::string lowered = *uname;
  // tolower is defined only for unsigned char values and EOF, hence the inner cast.
  for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  lua_pushboolean(L, lowered.find("microsoft") != std::string::npos);
  lua_setglobal(L, "under_wsl");
  // next returns nil only for a table with no keys at all, whereas a length of zero would also fit
  // a table with named fields.
  expect_lua(L, R"(
    local corvane = require 'corvane'
    assert(corvane.running_under_wsl() == under_wsl)
    assert(next(corvane.default_wsl_domains()) == nil)
  )");
}

// The child exits with 0 only if building the context failed with exactly this text: the name of
// the step, followed by the setup function's own message.
TEST(LuaContextTest, FailingSetupFunctionFailsEveryContext) {
  // Other tests may have started pool threads: a plain fork would copy
  // their locks mid-use, and exiting would hang in the pool's destructor.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // In a child process: the list of setup functions lives for the process.
  EXPECT_EXIT(
      {
        lua_support::add_context_setup_func(
            [](lua_State*) -> errors::Result<void> { return errors::fail("setup broke"); });
        auto lua = make_lua_context("", kDirs);
        std::exit(!lua && lua.error().to_string() == "calling SETUP_FUNCS: setup broke" ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(LuaContextTest, BrokenBuiltinModuleFailsTheContext) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The chunk "return (" is a syntax error, and nothing here requires the module: built-in modules
  // are compiled while the context is being built. contexts() lists the outer step before the
  // inner one.
  EXPECT_EXIT(
      {
        lua_support::add_builtin_lua_module("broken", "return (");
        auto lua = make_lua_context("", kDirs);
        std::exit(!lua && lua.error().contexts() ==
                              std::vector<std::string>{"registering the tondrel module",
                                                       "compiling the built-in module broken"}
                      ? 0
                      : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(LuaContextTest, SetupFunctionsPublishSubModules) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The setup function is added before make_lua_context because it runs while the context is
  // built; the sub-module is then visible as a field of corvane.
  EXPECT_EXIT(
      {
        lua_support::add_context_setup_func([](lua_State* L) -> errors::Result<void> {
          // On success the sub-module's table is on top of the stack. The integer pushed next
          // moves it to -2, which is where lua_setfield looks for it.
          if (auto time = lua_support::get_or_create_sub_module(L, "time"); !time) return time;
          lua_pushinteger(L, 3);
          lua_setfield(L, -2, "marker");
          return {};
        });
        auto lua = make_lua_context("", kDirs);
        std::exit(lua && test_support::run_lua_chunk((*lua)->get(),
                                                     "assert(require('corvane').time.marker == 3)")
                      ? 0
                      : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace lua_api
