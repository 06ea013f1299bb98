// The Lua objects of the window: a PaneInformation value's copied and live
// fields, its progress forms, and GuiWin's status setters and the
// `corvane.gui` listing off the GUI thread.

#include <gtest/gtest.h>

#include "gui/lua-gui/gui-win.h"
#include "gui/lifecycle/pane-information.h"
#include "lua-api/corvane/lua-context.h"
#include "test-support/lua-chunk.h"

namespace gui::lifecycle {
namespace {

// Pushes window values from C++ onto a Lua stack, runs a short Lua chunk on them and compares the
// single result as text. The fixture makes a new Lua context for a test, and `with_value` moves
// the value on top of the stack into the global `v` before running the chunk. The value is
// consumed by that call, so a test pushes again before it asks another question. No window, pane
// or multiplexer is set up, so the tests see what these objects answer when the thing they name
// cannot be found.
class LuaWindowObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lua_gui::register_gui_module();
    auto made = lua_api::make_lua_context("", lua_api::LuaSearchDirs{"/h", {"/c"}, "/d"});
    ASSERT_TRUE(made) << made.error().to_string();
    lua_ = *made;
  }
  lua_State* L() { return lua_->get(); }
  // `code` run with the value on top of the stack as `v`; its one result as text.
  std::string with_value(const std::string& code) {
    // Pops the value, so nothing is left on the stack for a second call to read.
    lua_setglobal(L(), "v");
    auto ran = test_support::run_lua_chunk(L(), code, 1);
    // A raised Lua error comes back as text too, so a failing chunk shows its message in the
    // comparison that fails.
    if (!ran) return "error: " + ran.error();
    // Unlike `lua_tostring`, this also takes nil, booleans and values with `__tostring`, and it
    // pushes the text as a new stack entry.
    std::string out = luaL_tolstring(L(), -1, nullptr);
    // Two entries go: the chunk's result and the text made from it. `out` has copied the
    // characters by then, so it does not depend on the popped string.
    lua_pop(L(), 2);
    return out;
  }
  lua_support::LuaContext lua_;
};

TEST_F(LuaWindowObjectsTest, APaneInformationOfAClosedPaneKeepsItsCopiesAndEmptiesItsLiveFields) {
  PaneInformation info;
  info.pane_id = 999999;  // no such pane, nor any multiplexer
  info.pane_index = 2;
  info.is_active = true;
  info.width = 80;
  info.height = 24;
  info.title = "vim";
  info.user_vars = {{"k", "v"}};
  ASSERT_TRUE(push_pane_information(L(), info));
  EXPECT_EQ(with_value("return string.format('%d %d %s %dx%d %s %s', v.pane_id, v.pane_index, "
                       "tostring(v.is_active), v.width, v.height, v.title, v.user_vars.k)"),
            "999999 2 true 80x24 vim v");
  ASSERT_TRUE(push_pane_information(L(), info));
  // The brackets make an empty string visible. The process and domain names become empty strings,
  // while the tty name and working directory become nil, so Lua code has to test the two pairs
  // differently.
  EXPECT_EQ(with_value("return string.format('[%s][%s][%s][%s]', v.foreground_process_name, "
                       "v.domain_name, tostring(v.tty_name), tostring(v.current_working_dir))"),
            "[][][nil][nil]");
  ASSERT_TRUE(push_pane_information(L(), info));
  EXPECT_EQ(with_value("return getmetatable(v).__name"), kPaneInformationTypeName);
}

TEST_F(LuaWindowObjectsTest, ProgressReadsAsTextOrAOneEntryTable) {
  struct Case {
    term::Progress progress;
    const char* expected;
  };
  const Case cases[] = {
      {term::Progress::none(), "None"},
      {term::Progress::indeterminate(), "Indeterminate"},
      {term::Progress::percentage(42), "Percentage=42"},
      {term::Progress::error(10), "Error=10"},
  };
  for (const auto& c : cases) {
    PaneInformation info;
    info.progress = c.progress;
    ASSERT_TRUE(push_pane_information(L(), info));
    // `next` fetches the table's entry without knowing its key, so 42 percent, held as
    // `{Percentage = 42}`, reads back as "Percentage=42". The forms without a number are plain
    // strings and return early.
    EXPECT_EQ(with_value("local p = v.progress if type(p) == 'string' then return p end "
                         "local k, n = next(p) return k .. '=' .. n"),
              c.expected);
  }
}

TEST_F(LuaWindowObjectsTest, AGuiWinNamesItsWindowAndItsSettersNeedText) {
  ASSERT_TRUE(lua_gui::push_gui_win(L(), 5));
  EXPECT_EQ(with_value("return v:window_id()"), "5");
  ASSERT_TRUE(lua_gui::push_gui_win(L(), 5));
  // `%(` and `%)` match literal parentheses, and `%d+` accepts whatever process id the test runs
  // under. The anchors leave no room for other text around the name.
  EXPECT_EQ(with_value("return tostring(v):match('^GuiWin%(mux_window_id:5, pid:%d+%)$') ~= nil"),
            "true");
  // No window 5 is open: the setter changes nothing and raises nothing.
  ASSERT_TRUE(lua_gui::push_gui_win(L(), 5));
  EXPECT_EQ(with_value("v:set_right_status('12:00') return 'ok'"), "ok");
  ASSERT_TRUE(lua_gui::push_gui_win(L(), 5));
  const std::string bad = with_value("return v:set_left_status({})");
  // The table is argument #2 because the colon call passes `v` itself as argument #1.
  EXPECT_NE(bad.find("bad argument #2 to `GuiWin.set_left_status`"), std::string::npos) << bad;
}

TEST_F(LuaWindowObjectsTest, GuiWindowsRaisesOffTheGuiThread) {
  auto ran = test_support::run_lua_chunk(
      L(), "return (require 'corvane').gui.gui_windows()", 1);
  ASSERT_FALSE(ran);
  EXPECT_NE(ran.error().find("not called on gui thread"), std::string::npos) << ran.error();
}

}  // namespace
}  // namespace gui::lifecycle
