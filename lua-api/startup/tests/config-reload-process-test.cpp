// Automatic reloading in a program of its own, in a temporary home with a
// script that requires a module: an editor's save of the script, a touch of
// it, a save of the module and a broken save each give one reload (or one
// error shown), and the broken save keeps the previous configuration.
//
// Before every burst the test writes a stamp that the script prints when it
// is evaluated (the stamp lies in the home directory, which is not watched),
// so that a second reload of one burst would show as a second evaluation of
// its stamp.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "test-support/child-process.h"
#include "test-support/temp-dir.h"

namespace lua_api {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kPatience = 60s;

std::size_t count(const std::string& text, const std::string& needle) {
  std::size_t n = 0;
  for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

std::string script_text() {
  return "local corvane = require 'corvane'\n"
         "local helper = require 'helper'\n"
         "local f = io.open(os.getenv('HOME') .. '/stamp.txt')\n"
         "local stamp = f and f:read('l') or 'none'\n"
         "if f then f:close() end\n"
         "io.stderr:write('evaluated stamp=' .. stamp .. ' helper=' .. helper.name .. '\\n')\n"
         "return { scrollback_lines = helper.lines, automatically_reload_config = true }\n";
}

std::string helper_text(const std::string& name, int lines) {
  return "return { name = '" + name + "', lines = " + std::to_string(lines) + " }\n";
}

class ConfigReloadProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = dir_.dir("home");
    config_dir_ = dir_.dir("home/.config/tondrel-tty");
    module_dir_ = dir_.dir("home/.tondrel-tty");
    script_ = fs::path(config_dir_) / "tondrel-tty.lua";
    write(script_, script_text());
    write(fs::path(module_dir_) / "helper.lua", helper_text("h1", 1000));
  }

  static void write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  }
  // What an editor does: write a temporary file beside the target, then
  // rename it over the target.
  static void editor_save(const fs::path& path, const std::string& text) {
    const fs::path temporary = path.parent_path() / ("." + path.filename().string() + ".swp");
    write(temporary, text);
    fs::rename(temporary, path);
  }
  void stamp(const std::string& value) const { write(fs::path(home_) / "stamp.txt", value + "\n"); }

  // Output up to and including `needle`, kept for the final counts.
  std::string until(test_support::PtyChild& child, const std::string& needle) {
    auto got = child.read_until(needle, kPatience);
    EXPECT_TRUE(got) << "no \"" << needle << "\" after:\n" << output_;
    if (got) output_ += *got;
    return got.value_or("");
  }

  test_support::TempDir dir_;
  std::string home_, config_dir_, module_dir_;
  fs::path script_;
  std::string output_;
};

TEST_F(ConfigReloadProcessTest, EachSaveBurstReloadsOnceAndABrokenSaveKeepsTheConfiguration) {
  test_support::PtyChildOptions options;
  options.argv = {LUA_API_STARTUP_CHILD, "reload"};
  options.set_env = {{"HOME", home_},
                     {"XDG_RUNTIME_DIR", dir_.dir("run")},
                     {"CORVANE_LOG", "config=debug"}};
  options.unset_env = {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "TONDREL_TTY_CONFIG_FILE",
                       "TONDREL_TTY_CONFIG_DIR"};
  options.echo = false;
  auto started = test_support::PtyChild::start(options);
  ASSERT_TRUE(started) << started.error().to_string();
  auto& child = **started;

  const std::string first = until(child, "ready generation=1");
  EXPECT_EQ(count(first, "evaluated stamp=none helper=h1"), 1u) << first;

  stamp("save");
  editor_save(script_, script_text());
  until(child, "subscriber generation=2 scrollback=1000");

  stamp("touch");
  ASSERT_EQ(test_support::run_quiet({"touch", script_.string()}), 0);
  until(child, "subscriber generation=3 scrollback=1000");

  stamp("module");
  editor_save(fs::path(module_dir_) / "helper.lua", helper_text("h2", 2000));
  until(child, "subscriber generation=4 scrollback=2000");

  stamp("broken");
  editor_save(script_, "return { scrollback_lines = \n");
  until(child, "config error:");
  // Subscribers hear of the failure; the configuration is the previous one.
  until(child, "subscriber generation=4 scrollback=2000");

  // The fix is the last burst: a late extra reload of any earlier burst
  // would have evaluated that burst's stamp twice by now.
  stamp("fixed");
  editor_save(script_, script_text());
  until(child, "subscriber generation=5 scrollback=2000");

  ASSERT_TRUE(child.write("quit\n"));
  until(child, "final generation=5");
  EXPECT_EQ(child.wait_exit(kPatience), 0);

  for (int generation = 1; generation <= 5; ++generation) {
    EXPECT_EQ(count(output_, "Reloaded configuration! generation=" + std::to_string(generation)), 1u)
        << generation;
  }
  EXPECT_EQ(count(output_, "Reloaded configuration!"), 5u);
  for (const char* burst : {"save helper=h1", "touch helper=h1", "module helper=h2", "fixed helper=h2"}) {
    EXPECT_EQ(count(output_, std::string("evaluated stamp=") + burst), 1u) << burst;
  }
  EXPECT_EQ(count(output_, "config error:"), 1u);
  EXPECT_EQ(count(output_, "unexpected symbol"), 1u);
}

}  // namespace
}  // namespace lua_api
