// The OS window's title: the built-in rule, and what a "format-window-title"
// handler returns, returns nothing, or raises.

#include "gui/lifecycle/window-title.h"

#include <gtest/gtest.h>

#include "lua-api/corvane/lua-context.h"
#include "test-support/capture-logger.h"
#include "test-support/lua-chunk.h"

namespace gui::lifecycle {
namespace {

// Checks the window title from made-up snapshots of tabs and panes, first by the built-in rule
// alone and then through Lua handlers. `snapshot` builds the records, `run` registers a handler in
// the fixture's context, and `format_window_title` is given both. A string or number from the
// handler becomes the title; no handler, no result or a failure leads back to the built-in title,
// and a failure is also logged. The log tests clear the shared capture logger first, so that
// earlier records cannot satisfy them.
TitleSnapshot snapshot(std::size_t tabs, std::size_t active, const std::string& title, bool zoomed) {
  TitleSnapshot s;
  for (std::size_t i = 0; i < tabs; ++i) {
    TabInformation t;
    t.tab_id = 10 + i;
    t.tab_index = i;
    t.is_active = i == active;
    s.tabs.push_back(t);
  }
  PaneInformation pane;
  pane.pane_id = 7;
  pane.is_active = true;
  pane.is_zoomed = zoomed;
  pane.title = title;
  s.panes.push_back(pane);
  // Only the active tab gets a pane, as a second copy of the one in `panes`; the other tabs have
  // none. `active` must be below `tabs`, since the index is not checked.
  s.tabs[active].active_pane = pane;
  return s;
}

TEST(WindowTitleTest, TheBuiltInTitle) {
  struct Case {
    std::size_t tabs, active;
    const char* title;
    bool zoomed;
    const char* expected;
  };
  // The zoom mark comes first, then the tab's position counted from 1, then the pane's title. The
  // position appears only with more than one tab: index 1 of 3 gives "[2/3]", and a lone tab gives
  // none.
  const Case cases[] = {
      {1, 0, "vim", true, "[Z] vim"},
      {1, 0, "bash", false, "bash"},
      {3, 1, "htop", false, "[2/3] htop"},
      {5, 4, "less", true, "[Z] [5/5] less"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(default_window_title(snapshot(c.tabs, c.active, c.title, c.zoomed)), c.expected);
  }
  TitleSnapshot no_pane = snapshot(2, 0, "x", false);
  // The active tab still holds its copy of the pane, so an empty title shows that the built-in
  // rule reads `panes`.
  no_pane.panes.clear();
  EXPECT_EQ(default_window_title(no_pane), "");
}

// Gives each test a Lua context with no handler registered yet. Unlike a hook that looks up the
// main thread's context, the function under test is passed this one directly.
class FormatWindowTitleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto made = lua_api::make_lua_context("", lua_api::LuaSearchDirs{"/h", {"/c"}, "/d"});
    ASSERT_TRUE(made) << made.error().to_string();
    lua_ = *made;
  }
  void run(const std::string& code) {
    auto ran = test_support::run_lua_chunk(lua_->get(), "local corvane = require 'corvane'\n" + code);
    ASSERT_TRUE(ran) << ran.error();
  }
  // An empty object is enough: the handlers only check that the config arrives as a table.
  dynamic_value::Value config_ = dynamic_value::Value(dynamic_value::Object{});
  lua_support::LuaContext lua_;
};

TEST_F(FormatWindowTitleTest, AHandlerSeesTheRecordsAndItsStringIsTheTitle) {
  // `pane` is the active pane and `tab` the active tab. Index 1 plus 1 gives the 2 in "2/3", and
  // the single pane gives the "1" after it.
  run(R"(
    corvane.on('format-window-title', function(tab, pane, tabs, panes, config)
      return string.format('%s|%d/%d|%d|%s|%s', pane.title, tab.tab_index + 1, #tabs, #panes,
        tostring(tab.active_pane.is_zoomed), type(config))
    end)
  )");
  EXPECT_EQ(format_window_title(lua_, snapshot(3, 1, "htop", true), config_),
            "htop|2/3|1|true|table");
}

TEST_F(FormatWindowTitleTest, NothingReturnedOrNoHandlerGivesTheBuiltInTitle) {
  // Has to run before the handler is registered on the next line, or the case without a handler
  // would not be tested.
  EXPECT_EQ(format_window_title(lua_, snapshot(3, 1, "htop", false), config_), "[2/3] htop");
  run("corvane.on('format-window-title', function() end)");
  EXPECT_EQ(format_window_title(lua_, snapshot(3, 1, "htop", false), config_), "[2/3] htop");
  // A null context is a valid argument and also gives the built-in title.
  EXPECT_EQ(format_window_title(nullptr, snapshot(1, 0, "vim", true), config_), "[Z] vim");
}

TEST_F(FormatWindowTitleTest, AFailingHandlerIsLoggedAndTheBuiltInTitleUsed) {
  // Level 0 keeps Lua from putting the chunk name and line in front of the message.
  run("corvane.on('format-window-title', function() error('no title today', 0) end)");
  test_support::CaptureLogger::instance().clear();
  EXPECT_EQ(format_window_title(lua_, snapshot(1, 0, "vim", false), config_), "vim");
  bool logged = false;
  for (const auto& r : test_support::CaptureLogger::instance().records()) {
    // Prefix and message must be in the same record; two unrelated records do not add up to a
    // match.
    if (r.message.starts_with("format-window-title: ") &&
        r.message.find("no title today") != std::string::npos) {
      logged = true;
    }
  }
  EXPECT_TRUE(logged) << "no warning \"format-window-title: ...\" was logged";
}

TEST_F(FormatWindowTitleTest, ANumberIsItsTextAndOtherValuesFail) {
  struct Case {
    const char* result;
    const char* title;
    const char* logged;  // nullptr: nothing
  };
  // Numbers are turned into text as Lua writes them. `\xff` is a Lua string of one byte that is
  // not valid UTF-8, so it fails in the conversion and not in the type check, and the message
  // differs.
  const Case cases[] = {
      {"42", "42", nullptr},
      {"1.5", "1.5", nullptr},
      {"{}", "vim", "expected string or number"},
      {"true", "vim", "expected string or number"},
      {"'\\xff'", "vim", "error converting Lua string to String"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    // A new context drops the handler of the previous case, so only this case's handler can
    // answer.
    auto made = lua_api::make_lua_context("", lua_api::LuaSearchDirs{"/h", {"/c"}, "/d"});
    ASSERT_TRUE(made);
    lua_ = *made;
    run(std::string("corvane.on('format-window-title', function() return ") + c.result +
        " end)");
    test_support::CaptureLogger::instance().clear();
    EXPECT_EQ(format_window_title(lua_, snapshot(1, 0, "vim", false), config_), c.title);
    bool logged = false;
    for (const auto& r : test_support::CaptureLogger::instance().records()) {
      // `c.logged` is tested first because searching for a null pointer is undefined. For cases
      // that expect no warning, `logged` therefore stays false.
      if (c.logged && r.message.starts_with("format-window-title: ") &&
          r.message.find(c.logged) != std::string::npos) {
        logged = true;
      }
    }
    EXPECT_EQ(logged, c.logged != nullptr);
  }
}

TEST_F(FormatWindowTitleTest, TabRecordsAreReadOnlyAndLookUpWhatIsGone) {
  TitleSnapshot s = snapshot(2, 1, "vim", false);
  s.tabs[0].is_last_active = true;
  s.tabs[0].window_id = 4242;  // no such window, nor any multiplexer
  s.tabs[0].tab_title = "first";
  // `tabs[1]` in Lua is `s.tabs[0]`, the inactive tab, hence the nil active pane and the zero
  // panes. `window_title` is looked up when it is read, so it raises for window 4242; `pcall`
  // turns that into a message the handler can return. The assignment raises too, and its `pcall`
  // gives the final "false".
  run(R"(
    corvane.on('format-window-title', function(tab, pane, tabs)
      local t = tabs[1]
      local ok, err = pcall(function() return t.window_title end)
      local assigned = pcall(function() t.tab_title = 'x' end)
      return string.format('%s %s %s %s|%s|%d %s %s', getmetatable(t).__name, t.tab_title,
        tostring(t.is_last_active), tostring(tabs[2].is_last_active), tostring(t.active_pane),
        #t.panes, err, tostring(assigned))
    end)
  )");
  EXPECT_EQ(format_window_title(lua_, s, config_),
            "TabInformation first true false|nil|0 no such window 4242 false");
}

}  // namespace
}  // namespace gui::lifecycle
