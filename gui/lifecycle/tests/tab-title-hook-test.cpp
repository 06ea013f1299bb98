// The "format-tab-title" hook over a real Lua context of the main thread:
// which handler runs, what it is given, and how each kind of result reads.

#include "gui/lifecycle/tab-title-hook.h"

#include <gtest/gtest.h>

#include "lua-api/corvane/lua-context.h"
#include "lua-support/main-thread.h"
#include "test-support/lua-chunk.h"

namespace gui::lifecycle {
namespace {

using tab_bar::FormatItem;

// Runs the tab title hook against real Lua handlers and checks both what they receive and how
// their results are read. `configure` builds a new context, runs the test's Lua code in it and
// hands it to the main thread, where the hook finds it, so it has to come before `title`. `title`
// then makes a request for one of three made-up tabs and returns the hook's answer: an error, no
// result, or a list of format items. `global` reads back what a handler recorded in Lua.
class TabTitleHookTest : public ::testing::Test {
 protected:
  void SetUp() override { lua_support::mark_lua_main_thread(); }

  // A new main-thread context in which `code` has run.
  void configure(const std::string& code) {
    auto made = lua_api::make_lua_context("", lua_api::LuaSearchDirs{"/h", {"/c"}, "/d"});
    ASSERT_TRUE(made) << made.error().to_string();
    auto ran = test_support::run_lua_chunk((*made)->get(), "local corvane = require 'corvane'\n" + code);
    ASSERT_TRUE(ran) << ran.error();
    lua_ = *made;
    lua_support::send_lua_context_to_main_thread(lua_);
  }

  errors::Result<std::optional<std::vector<FormatItem>>> title(std::size_t tab, bool hover) {
    std::vector<tab_bar::TabInformation> tabs(3);
    for (std::size_t i = 0; i < tabs.size(); ++i) {
      tabs[i].tab_id = 100 + i;
      tabs[i].tab_index = i;
      // The middle tab is the active one, whichever tab the title is asked for, so a handler can
      // tell the tab being titled from the active tab.
      tabs[i].is_active = i == 1;
      tabs[i].tab_title = "t" + std::to_string(i);
    }
    const tab_bar::TabTitleRequest request{tabs[tab], tabs, {}, config_, hover, 16};
    return lua_format_tab_title()(request);
  }
  std::string global(const char* name) {
    lua_State* L = lua_->get();
    lua_getglobal(L, name);
    // Converts any type of global, so the number in `calls` can be compared as "1". The text is
    // copied before both stack entries are popped.
    std::string out = luaL_tolstring(L, -1, nullptr);
    lua_pop(L, 2);
    return out;
  }

  config::Config config_ = config::Config::default_config();
  lua_support::LuaContext lua_;
};

TEST_F(TabTitleHookTest, OnlyTheFirstHandlerRunsWithTheTabsAndTheBounds) {
  // `calls` and `seen` are Lua globals on purpose: a local would be out of reach of `global`. Lua
  // counts from 1, so `tabs[2]` is the tab with index 1, the active one. The second handler
  // raises, so running it would turn the result into an error.
  configure(R"(
    calls, seen = 0, ''
    corvane.on('format-tab-title', function(tab, tabs, panes, config, hover, max_width)
      calls = calls + 1
      seen = string.format('%d/%d %s %s %d %s %s', tab.tab_index, #tabs, tab.tab_title,
        tostring(hover), max_width, tostring(tabs[2].is_active), type(config))
      return 'T' .. tab.tab_index
    end)
    corvane.on('format-tab-title', function() error('the second handler ran') end)
  )");
  auto got = title(2, true);
  ASSERT_TRUE(got) << got.error().to_string();
  ASSERT_TRUE(*got);
  ASSERT_EQ((*got)->size(), 1u);
  EXPECT_EQ((**got)[0].text, "T2");
  EXPECT_EQ(global("calls"), "1");
  EXPECT_EQ(global("seen"), "2/3 t2 true 16 true table");
}

TEST_F(TabTitleHookTest, EachKindOfResult) {
  struct Case {
    const char* result;
    std::optional<std::size_t> items;  // none: no result
    const char* error;                 // nullptr: none
  };
  // nil means the handler gave no title, while `{}` is a title with zero items; the two must stay
  // apart. A string is one item even with an escape sequence in it (`\27` is Lua's decimal form of
  // ESC), and a number is taken as text. Other types, and tables that are not format items, are
  // errors.
  const Case cases[] = {
      {"nil", std::nullopt, nullptr},
      {"{ { Text = 'a' }, { Foreground = { AnsiColor = 'Red' } }, { Text = 'b' } }", 3, nullptr},
      {"{}", 0, nullptr},
      {"'\\27[1mbold'", 1, nullptr},
      {"7", 1, nullptr},
      {"true", std::nullopt, "expected string or number"},
      {"{ { Nope = 1 } }", std::nullopt, "FormatItem"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    // Each case needs its own context. Only the first registered handler runs, so in a shared one
    // the first case's handler would answer for all the others.
    configure(std::string("corvane.on('format-tab-title', function() return ") + c.result +
              " end)");
    auto got = title(0, false);
    if (c.error) {
      ASSERT_FALSE(got);
      EXPECT_NE(got.error().to_string().find(c.error), std::string::npos)
          << got.error().to_string();
      continue;
    }
    ASSERT_TRUE(got) << got.error().to_string();
    // Checked before the size, because `*c.items` and `**got` may only be read when both hold a
    // value.
    ASSERT_EQ(got->has_value(), c.items.has_value());
    if (c.items) {
      EXPECT_EQ((*got)->size(), *c.items);
    }
  }
}

}  // namespace
}  // namespace gui::lifecycle
