// The desktop opener, with stand-in opener commands on PATH that record how
// they were called: the order of trying, the stop at the first success, the
// application form, the refusal of option-like targets, and open_with.

#include "lua-api/spawn-funcs/open-url.h"

#include <gtest/gtest.h>

#include <map>

#include "lua-api/log-targets.h"
#include "lua-api/spawn-funcs/tests/spawn-lua.h"
#include "startup-env/environment.h"
#include "test-support/capture-logger.h"
#include "test-support/lua-chunk.h"
#include "test-support/temp-dir.h"

namespace lua_api::spawn_funcs {
namespace {

using testing::eventually;
using testing::read_file;

// Observes the opener through one record file, to which scripts placed first on PATH append a line
// when they run. A call may return before the program it starts has written its line, so a test
// waits with recorded for the line it expects and then compares the whole record to see that
// nothing else ran. Where an absence has to be shown, a later call that is sure to write a line
// serves as the end mark.
const char* const kOpeners[] = {"xdg-open", "gio", "gnome-open", "kde-open", "wslview"};

class OpenUrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::CaptureLogger::instance().clear();
    saved_path_ = startup_env::env_get("PATH");
    startup_env::env_set("PATH", dir_.dir("bin") + ":/usr/bin:/bin");
  }
  void TearDown() override {
    if (saved_path_) startup_env::env_set("PATH", *saved_path_);
  }

  // Puts the openers on PATH; each records its name and arguments, then
  // exits with its status (a missing entry: not installed).
  void install_openers(const std::map<std::string, int>& statuses) {
    for (const auto& [name, status] : statuses) install(name, status);
  }
  std::string install(const std::string& name, int status) {
    // The argument count is written because $* joins the arguments with spaces: "gio 2:open T" is
    // two arguments, "viewer 1:a b" would be one. Appending keeps the order in which the scripts
    // ran.
    return dir_.file("bin/" + name,
                     "#!/bin/sh\necho \"" + name + " $#:$*\" >> " + record_path() + "\nexit " +
                         std::to_string(status) + "\n",
                     0755);
  }

  std::string record_path() const { return (dir_.path() / "record").string(); }
  std::string record() const { return read_file(record_path()); }
  bool recorded(const std::string& line) const {
    return eventually([&] { return record().find(line + "\n") != std::string::npos; });
  }

  test_support::TempDir dir_;
  std::optional<std::string> saved_path_;
};

TEST_F(OpenUrlTest, TriesTheOpenersInOrderUntilOneSucceeds) {
  struct Case {
    std::map<std::string, int> openers;
    std::string expected;
  };
  const Case cases[] = {
      {{{"xdg-open", 0}, {"gio", 0}}, "xdg-open 1:T\n"},
      {{{"xdg-open", 1}, {"gio", 0}, {"gnome-open", 0}}, "xdg-open 1:T\ngio 2:open T\n"},
      {{{"gio", 4}, {"kde-open", 0}}, "gio 2:open T\nkde-open 1:T\n"},
      {{{"xdg-open", 1}, {"gio", 1}, {"gnome-open", 1}, {"kde-open", 1}, {"wslview", 1}},
       "xdg-open 1:T\ngio 2:open T\ngnome-open 1:T\nkde-open 1:T\nwslview 1:T\n"},
  };
  const std::string marker = install("marker", 0);
  for (const Case& c : cases) {
    // A script left from the previous case would be found and tried. Removing one that is not
    // there is no error.
    for (const char* name : kOpeners) std::filesystem::remove(dir_.path() / "bin" / name);
    std::filesystem::remove(record_path());
    install_openers(c.openers);
    open_url("T");
    // The last expected line with its line feed. For "xdg-open 1:T\ngio 2:open T\n" (26 bytes) the
    // search starts at 24, before the final line feed, finds the one at 12 and cuts from 13. With
    // a single line it finds nothing, and npos + 1 wraps to 0, which keeps the whole text.
    const std::string last = c.expected.substr(c.expected.rfind('\n', c.expected.size() - 2) + 1);
    ASSERT_TRUE(recorded(last.substr(0, last.size() - 1))) << record();
    // An opener tried after the successful one would have run by now.
    open_url_with("end", marker);
    ASSERT_TRUE(recorded("marker 1:end"));
    EXPECT_EQ(record(), c.expected + "marker 1:end\n");
  }
}

TEST_F(OpenUrlTest, AnApplicationGetsTheTargetAsItsOnlyArgument) {
  const std::string viewer = install("viewer", 1);
  // Spaces, quotes and $( ) have to arrive unchanged; a shell in between would split the text or
  // run touch.
  open_url_with("a b; $(touch nope) 'q'", viewer);
  EXPECT_TRUE(recorded("viewer 1:a b; $(touch nope) 'q'")) << record();
  open_url_with("x", (dir_.path() / "no-such-viewer").string());  // ignored
}

TEST_F(OpenUrlTest, TargetsThatLookLikeOptionsAreRefusedAndLogged) {
  install_openers({{"xdg-open", 0}});
  const std::string viewer = install("viewer", 0);
  open_url("--help");
  open_url_with("-rf", viewer);
  // The acceptable target goes last, so that its line marks the moment to compare the record; a
  // line from either refused call would make the comparison fail.
  open_url("https://example.com/");
  ASSERT_TRUE(recorded("xdg-open 1:https://example.com/"));
  EXPECT_EQ(record(), "xdg-open 1:https://example.com/\n");
  std::vector<std::string> logged;
  for (const auto& r : test_support::CaptureLogger::instance().records_for(kSpawnFuncsLogTarget)) {
    EXPECT_EQ(r.level, logging::Level::Error);
    logged.push_back(r.message);
  }
  EXPECT_EQ(logged, (std::vector<std::string>{"refusing to open --help: looks like an option",
                                              "refusing to open -rf: looks like an option"}));
}

TEST_F(OpenUrlTest, OpenWithFromLua) {
  install_openers({{"xdg-open", 0}});
  const std::string viewer = install("viewer", 0);
  testing::SpawnLua lua;
  struct Case {
    std::string code;
    std::string expected;
  };
  const Case cases[] = {
      {"return select('#', corvane.open_with('/tmp/one'))", "0"},
      {"corvane.open_with('/tmp/two', nil)", ""},
      {"corvane.open_with(3, nil, 'ignored')", ""},
      {"corvane.open_with('/tmp/three', '" + viewer + "')", ""},
      {"return select(2, pcall(corvane.open_with))",
       "bad argument #1: error converting Lua nil to String (expected string or number)"},
      {"return select(2, pcall(corvane.open_with, 'x', {}))",
       "bad argument #2: error converting Lua table to String (expected string or number)"},
      {"return select(2, pcall(corvane.open_with, '\\xc3'))",
       "bad argument #1: error converting Lua string to UTF-8 text (incomplete utf-8 byte sequence "
       "from index 0)"},
  };
  for (const Case& c : cases) {
    // open_with neither waits nor needs a coroutine.
    auto ran = test_support::run_lua_chunk(lua.L(), c.code, 1);
    ASSERT_TRUE(ran) << c.code << ": " << ran.error();
    const char* text = lua_tostring(lua.L(), -1);
    // A chunk that returns nothing leaves nil here, for which lua_tostring gives a null pointer;
    // that counts as the empty text.
    EXPECT_EQ(text ? text : "", c.expected) << c.code;
    lua_pop(lua.L(), 1);
  }
  // Each line is looked for on its own, since the programs run independently and may record in any
  // order.
  for (const char* line : {"xdg-open 1:/tmp/one", "xdg-open 1:/tmp/two", "xdg-open 1:3",
                           "viewer 1:/tmp/three"}) {
    EXPECT_TRUE(recorded(line)) << record();
  }
  // The target x was given only in the call whose second argument is a table, and no expected line
  // ends in x.
  EXPECT_EQ(record().find("x\n"), std::string::npos) << "a failed call opened nothing";
}

}  // namespace
}  // namespace lua_api::spawn_funcs
