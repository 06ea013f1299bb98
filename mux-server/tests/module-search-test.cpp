// The real program started in a directory someone else filled: the
// configuration's `require` finds the modules beside it, never a file of
// the same name in the directory the program starts in (which a daemon
// keeps), neither at start nor on a reload, whatever LUA_PATH adds.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "mux-server/tests/server-run.h"
#include "test-support/eventually.h"

namespace mux_server::testing {
namespace {

std::size_t line_count(const std::filesystem::path& file) {
  const std::string text = test_support::read_file(file);
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(ServerModuleSearch, RequireNeverRunsAModuleFromTheDirectoryTheServerStartsIn) {
  ServerRun run;
  const auto config_dir = run.root() / "home" / ".config" / "tondrel-tty";
  const auto shared = run.root() / "shared";  // as a directory anyone may write to
  std::filesystem::create_directories(config_dir);
  std::filesystem::create_directories(shared / "rel");
  const auto planted = run.root() / "planted-module-ran";
  const auto loads = run.root() / "beside-loads";
  const std::string plant =
      "io.open('" + planted.string() + "', 'a'):write('ran\\n'):close()\nreturn {}\n";
  for (const char* module : {"localtweaks.lua", "rel/localtweaks.lua", "localtweaks/init.lua"}) {
    std::filesystem::create_directories((shared / module).parent_path());
    std::ofstream(shared / module) << plant;
  }
  std::ofstream(config_dir / "beside.lua")
      << "io.open('" + loads.string() + "', 'a'):write('loaded\\n'):close()\nreturn {}\n";
  const auto config = config_dir / "tondrel-tty.lua";
  const std::string lua =
      "local found = pcall(require, 'localtweaks')\n"
      "require 'beside'\n"
      "return {}\n";
  std::ofstream(config) << lua;

  auto started =
      run.daemonize({}, {{"LUA_PATH", "./?.lua;rel/?.lua;;"}, {"LUA_CPATH", "./?.so;;"}}, shared);
  ASSERT_EQ(started.exit_status, 0) << started.err;
  ASSERT_NE(run.connect_when_ready(), nullptr) << run.log();
  ASSERT_TRUE(test_support::eventually([&] { return line_count(loads) >= 1; }, kDeadline))
      << "the module beside the configuration never loaded\n"
      << run.log();

  // A reload looks the modules up again.
  const std::size_t before = line_count(loads);
  std::ofstream(config) << lua << "-- changed\n";
  EXPECT_TRUE(test_support::eventually([&] { return line_count(loads) > before; }, kDeadline))
      << "the configuration was never reloaded\n"
      << run.log();
  EXPECT_FALSE(std::filesystem::exists(planted)) << "a module of the starting directory ran";
}

// A configuration named by --config-file requires the modules beside it,
// as it does in a configuration directory, wherever the program starts; a
// module that is nowhere is named once, with one line for the C loaders.
TEST(ServerModuleSearch, AConfigurationFileNamedOnTheCommandLineFindsTheModulesBesideIt) {
  struct Case {
    const char* name;
    bool relative;  // --config-file cfgdir/tt.lua, from the directory above
  };
  const Case cases[] = {{"an absolute path", false}, {"a relative path", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ServerRun run;
    const auto cfgdir = run.root() / "cfgdir";
    std::filesystem::create_directories(cfgdir);
    const auto loaded = run.root() / "mymod-loaded";
    std::ofstream(cfgdir / "mymod.lua")
        << "io.open('" + loaded.string() + "', 'a'):write('loaded\\n'):close()\nreturn {}\n";
    std::ofstream(cfgdir / "tt.lua") << "require 'mymod'\n"
                                        "local ok, err = pcall(require, 'nowhere')\n"
                                        "io.stderr:write('nowhere: ', err, '\\n')\n"
                                        "return {}\n";
    const std::string config = c.relative ? "cfgdir/tt.lua" : (cfgdir / "tt.lua").string();
    auto started = run.daemonize({"--config-file", config}, {}, run.root());
    ASSERT_EQ(started.exit_status, 0) << started.err;
    ASSERT_NE(run.connect_when_ready(), nullptr) << run.log();
    // Loaded by the starting process and again by the daemon it becomes.
    EXPECT_TRUE(test_support::read_file(loaded).starts_with("loaded\n")) << run.log();
    const std::string log = run.log();
    EXPECT_EQ(log.find("module 'mymod' not found"), std::string::npos) << log;
    const auto told = log.find("nowhere: module 'nowhere' not found");
    ASSERT_NE(told, std::string::npos) << log;
    // Lua's message: the first line and the lines that begin with a tab.
    std::size_t end = log.find('\n', told);
    while (end != std::string::npos && end + 1 < log.size() && log[end + 1] == '\t') {
      end = log.find('\n', end + 1);
    }
    const std::string message = log.substr(told, end - told);
    EXPECT_NE(message.find(cfgdir.string() + "/nowhere.lua"), std::string::npos) << message;
    const std::string c_loaders = "can't load C modules in safe mode";
    const auto first = message.find(c_loaders);
    ASSERT_NE(first, std::string::npos) << message;
    EXPECT_EQ(message.find(c_loaders, first + 1), std::string::npos) << "told twice:\n" << message;
  }
}

}  // namespace
}  // namespace mux_server::testing
