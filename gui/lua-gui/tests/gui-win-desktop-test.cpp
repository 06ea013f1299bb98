// GuiWin, corvane.gui and the multiplexer objects against a real terminal
// window under Xvfb: one script calls every method, its requests are
// answered on the window's turns, and what it asked for shows in the
// window; then the exact failures for a wrong receiver and a window that
// is gone.

#include <gtest/gtest.h>

#include <mutex>

#include "gui/lifecycle/gui-win.h"
#include "gui/lua-gui/toast.h"
#include "gui/term-window/tests/desktop-window-fixture.h"
#include "lua-api/corvane/lua-context.h"
#include "lua-api/mux/mux-module.h"
#include "lua-support/module-registry.h"
#include "test-support/lua-chunk.h"

namespace gui::lua_gui {
namespace {

using term_window::testing::DesktopWindowTest;

class GuiWinDesktopTest : public DesktopWindowTest {
 protected:
  void SetUp() override {
    DesktopWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    static std::once_flag once;
    std::call_once(once, [] {
      lifecycle::register_gui_module();
      lua_support::add_context_setup_func(lua_api::register_mux_module);
    });
    auto made = lua_api::make_lua_context("", lua_api::LuaSearchDirs{"/h", {"/c"}, "/d"});
    ASSERT_TRUE(made) << made.error().to_string();
    lua_ = *made;
    ASSERT_TRUE(test_support::run_lua_chunk(lua_->get(), "corvane = require 'corvane'"));
    set_toast_sink([this](ToastNotification toast) { toasts_.push_back(std::move(toast)); });
  }
  void TearDown() override {
    set_toast_sink({});
    lua_.reset();
    DesktopWindowTest::TearDown();
  }

  void set_number(const char* name, std::uint64_t value) {
    lua_pushinteger(lua_->get(), static_cast<lua_Integer>(value));
    lua_setglobal(lua_->get(), name);
  }

  // `code` as a coroutine, resumed while the window's loop turns; its first
  // result through tostring, or "error: {text}".
  std::string run_script(std::string_view code) {
    lua_State* L = lua_->get();
    lua_support::StackGuard guard(L);
    lua_State* co = lua_newthread(L);
    if (luaL_loadbufferx(co, code.data(), code.size(), "=script", "t") != LUA_OK) {
      return std::string("error: ") + lua_tostring(co, -1);
    }
    int results = 0;
    int status = LUA_OK;
    bool ended = false;
    turn_until([&] {
      status = lua_resume(co, L, 0, &results);
      if (status == LUA_YIELD) {
        lua_pop(co, results);
        return false;
      }
      ended = true;
      return true;
    });
    if (!ended) return "error: still suspended";
    if (status != LUA_OK) {
      const char* text = lua_tostring(co, -1);
      return std::string("error: ") + (text ? text : "(not a string)");
    }
    if (results == 0) return "";
    return luaL_tolstring(co, -results, nullptr);
  }

  lua_support::LuaContext lua_;
  std::vector<ToastNotification> toasts_;
};

constexpr std::string_view kEveryMethod = R"(
  local gui, mux = corvane.gui, corvane.mux
  local w = gui.gui_window_for_mux_window(ID)
  assert(tostring(w):match('^GuiWin%(mux_window_id:' .. ID .. ', pid:%d+%)$'), tostring(w))
  assert(w:window_id() == ID)
  local listed = gui.gui_windows()
  assert(#listed == 1 and listed[1]:window_id() == ID)
  assert(w:mux_window():window_id() == ID)
  assert(w:mux_window():gui_window():window_id() == ID)
  assert(w:active_tab():tab_id() == TAB)
  local pane = w:active_pane()
  assert(pane:pane_id() == PANE)
  w:set_right_status('RIGHT')
  w:set_left_status('LEFT')
  w:toast_notification('built', 'all green', nil, 1500)
  w:toast_notification('plain', 'no time-out')
  local appearance = w:get_appearance()
  assert(({Light = 1, Dark = 1, LightHighContrast = 1, DarkHighContrast = 1})[appearance])
  assert(gui.get_appearance() == appearance)
  assert(type(gui.screens().by_name) == 'table')
  w:set_position(10, 20)
  w:focus()
  w:maximize()
  w:restore()
  local d = w:get_dimensions()
  assert(math.type(d.pixel_width) == 'integer' and d.dpi == 96 and d.is_full_screen == false)
  assert(w:effective_config().font_size == 12.0)
  assert(type(w:is_focused()) == 'boolean')
  assert(w:leader_is_active() == false)
  assert(w:active_key_table() == nil)
  local mods, locks = w:keyboard_modifiers()
  assert(mods == 'NONE' and locks == '', mods .. '/' .. locks)
  assert(w:active_workspace() == 'default')
  assert(w:get_selection_text_for_pane(pane) == '')
  w:copy_to_clipboard('copied', 'Clipboard')
  w:perform_action('IncreaseFontSize', pane)
  -- Domains, listed and attached; a tab spawned from the window.
  local names = {}
  for _, domain in ipairs(mux.all_domains()) do
    domain:attach(w:mux_window())
    names[#names + 1] = domain:name() .. '=' .. domain:state() .. '/' .. domain:label()
  end
  local tab, new_pane, window = w:mux_window():spawn_tab { args = { 'cat' } }
  assert(window:window_id() == ID and w:active_tab():tab_id() == tab:tab_id())
  return table.concat(names, ' ')
)";

TEST_F(GuiWinDesktopTest, AScriptUsesEveryMethodAndTheWindowShowsWhatItAskedFor) {
  open_window();
  set_number("ID", mux_window_);
  set_number("TAB", mux_->resolve_pane_id(pane_->pane_id())->tab_id);
  set_number("PANE", pane_->pane_id());
  const double scale = window()->font_scale();
  const window::Dimensions before = window()->geometry().dimensions;
  EXPECT_EQ(run_script(kEveryMethod), "local=Attached/local") << recent_logs();
  EXPECT_TRUE(turn_until([&] { return window()->right_status() == "RIGHT"; }));
  EXPECT_EQ(window()->left_status(), "LEFT");
  ASSERT_EQ(toasts_.size(), 2u);
  EXPECT_EQ(toasts_[0].title, "built");
  EXPECT_EQ(toasts_[0].message, "all green");
  EXPECT_EQ(toasts_[0].url, std::nullopt);
  EXPECT_EQ(toasts_[0].timeout, (ToastNotification::Timeout{1, 500'000'000}));
  EXPECT_EQ(toasts_[1].timeout, std::nullopt);
  EXPECT_GT(window()->font_scale(), scale);
  EXPECT_EQ((*mux_->get_window(mux_window_))->len(), 2u);
  // A size asked for once the font step has resized the window.
  EXPECT_TRUE(turn_until([&] { return window()->geometry().dimensions != before; }))
      << "the font step never resized the window";
  ASSERT_EQ(run_script("corvane.gui.gui_window_for_mux_window(ID):set_inner_size(640, 480)"), "");
  window::Dimensions seen;
  EXPECT_TRUE(turn_until([&] {
    seen = window()->geometry().dimensions;
    return seen.pixel_width == 640 && seen.pixel_height == 480;
  })) << seen.pixel_width << "x" << seen.pixel_height;
  // The answer describes the window as it is now.
  EXPECT_EQ(run_script("local d = corvane.gui.gui_window_for_mux_window(ID):get_dimensions() "
                       "return d.pixel_width .. 'x' .. d.pixel_height"),
            "640x480");
}

TEST_F(GuiWinDesktopTest, AWrongReceiverAndAWindowThatIsGone) {
  open_window();
  set_number("ID", mux_window_);
  set_number("PANE", pane_->pane_id());
  struct Case {
    const char* code;
    std::string expected;
  };
  const Case cases[] = {
      {"local w = corvane.gui.gui_window_for_mux_window(ID) "
       "return w.get_dimensions(corvane.mux.get_pane(PANE))",
       "error: bad argument `self` to `GuiWin.get_dimensions`: userdata is not expected type"},
      {"local w = corvane.gui.gui_window_for_mux_window(ID) return w.set_right_status({}, 'x')",
       "error: bad argument `self` to `GuiWin.set_right_status`: userdata is not expected type"},
      {"return corvane.gui.gui_window_for_mux_window(ID + 100)",
       "error: mux window id " + std::to_string(mux_window_ + 100) +
           " is not currently associated with a gui window"},
      {"local w = corvane.gui.gui_window_for_mux_window(ID) "
       "return w:perform_action('IncreaseFontSize', corvane.mux.get_pane(PANE)) or "
       "w:perform_action('Nope', corvane.mux.get_pane(PANE))",
       "error: bad argument #2 to `GuiWin.perform_action`: error converting Lua string to "
       "config::keyassignment::KeyAssignment ("},
      {"return corvane.gui.gui_window_for_mux_window(ID):set_config_overrides({})",
       "error: GuiWin.set_config_overrides: per-window configuration is not available yet"},
      {"return corvane.gui.enumerate_gpus()",
       "error: corvane.gui.enumerate_gpus is not available yet"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(run_script(c.code).substr(0, c.expected.size()), c.expected);
  }
  // The window closes while a script holds its GuiWin.
  ASSERT_EQ(run_script("kept = corvane.gui.gui_window_for_mux_window(ID) return 'ok'"), "ok");
  // As the window closes itself: its multiplexer window goes, then the window.
  const window::NativeWindow native = *window()->window();
  mux_->kill_window(mux_window_);
  native.close();
  box_.reset();  // the test's own view of the record
  ASSERT_TRUE(turn_until([&] { return !lifecycle::gui_window_for(mux_window_); }))
      << "the window never closed";
  EXPECT_EQ(run_script("return kept:window_id() == ID and kept:mux_window():window_id() == ID"),
            "true");
  for (const char* method : {"get_dimensions", "is_focused", "effective_config", "active_pane",
                             "keyboard_modifiers", "leader_is_active", "active_key_table"}) {
    EXPECT_EQ(run_script(std::string("return kept:") + method + "()"),
              "error: receiving from an empty and closed channel")
        << method;
  }
  EXPECT_EQ(run_script("kept:set_right_status('late') return 'ok'"), "ok");
}

}  // namespace
}  // namespace gui::lua_gui
