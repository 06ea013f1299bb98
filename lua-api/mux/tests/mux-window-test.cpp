// MuxWindow, MuxDomain and corvane.mux over real local panes in a headless
// multiplexer: what each answers and changes, the tabs spawn_tab and
// spawn_window make, and the failure texts once things are gone.

#include "lua-api/mux/mux-window.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "lua-api/mux/mux-domain.h"
#include "lua-api/mux/mux-module.h"
#include "lua-api/mux/tests/async-lua.h"
#include "mux/window/window.h"

namespace lua_api::testing {
namespace {

class MuxWindowTest : public AsyncLuaFixture {
 protected:
  void SetUp() override {
    AsyncLuaFixture::SetUp();
    ASSERT_TRUE(register_mux_module(L()));
    lua_getglobal(L(), "package");
    lua_getfield(L(), -1, "loaded");
    lua_getfield(L(), -1, "corvane");
    lua_setglobal(L(), "corvane");
    lua_pop(L(), 2);
  }
  mux::WindowId window_of(const mux::Pane& pane) {
    return mux_->resolve_pane_id(pane.pane_id())->window_id;
  }
  void set_window_global(mux::WindowId id, const char* name = "win") {
    ASSERT_TRUE(push_mux_window(L(), id));
    lua_setglobal(L(), name);
  }
  std::string pid() const { return std::to_string(::getpid()); }
};

TEST_F(MuxWindowTest, TheWindowsTitleWorkspaceTabsAndActivePane) {
  auto pane = spawn({"cat"});
  ASSERT_TRUE(pane);
  const mux::WindowId id = window_of(*pane);
  set_window_global(id);
  set_pane_global(pane->pane_id());
  EXPECT_EQ(eval("return tostring(win)"),
            "MuxWindow(mux_window_id:" + std::to_string(id) + ", pid:" + pid() + ")");
  EXPECT_EQ(eval("return win:window_id()"), std::to_string(id));
  EXPECT_EQ(eval("win:set_title('build'); return win:get_title()"), "build");
  EXPECT_EQ(eval("win:set_workspace('work'); return win:get_workspace()"), "work");
  EXPECT_EQ((*mux_->get_window(id))->workspace(), "work");
  EXPECT_EQ(eval("return win:active_pane():pane_id() == pane:pane_id()"), "true");
  EXPECT_EQ(eval("return win:active_tab():tab_id() == pane:tab():tab_id()"), "true");
  EXPECT_EQ(eval("return win:set_title({})"),
            "error: bad argument #2 to `MuxWindow.set_title`: error converting Lua table to "
            "String (expected string or number)");
}

TEST_F(MuxWindowTest, SpawnTabMakesTheNewTabActiveAndListsItWithInfo) {
  auto pane = spawn({"cat"});
  ASSERT_TRUE(pane);
  set_window_global(window_of(*pane));
  set_pane_global(pane->pane_id());
  const std::string made = eval_async(R"(
    local tab, new_pane, window = win:spawn_tab { args = { "cat" } }
    assert(window:window_id() == win:window_id())
    assert(new_pane:tab():tab_id() == tab:tab_id())
    assert(win:active_tab():tab_id() == tab:tab_id())
    local out = {}
    local tabs = win:tabs()
    for i, info in ipairs(win:tabs_with_info()) do
      assert(info.tab:tab_id() == tabs[i]:tab_id())
      out[#out + 1] = info.index .. ":" .. tostring(info.is_active)
    end
    return table.concat(out, " ")
  )");
  EXPECT_EQ(made, "0:false 1:true");
  // The tab it came from is the window's last active one now.
  auto window = mux_->get_window(window_of(*pane));
  EXPECT_EQ((*window)->last_active(), mux_->resolve_pane_id(pane->pane_id())->tab_id);
}

TEST_F(MuxWindowTest, SpawnTabFailures) {
  auto pane = spawn({"cat"});
  ASSERT_TRUE(pane);
  set_window_global(window_of(*pane));
  struct Case {
    const char* code;
    const char* expected;
  };
  const Case cases[] = {
      {"return win:spawn_tab()",
       "error: bad argument #2 to `MuxWindow.spawn_tab`: error converting Lua nil to "
       "mux_lua::SpawnTab ("},
      {"return win:spawn_tab { domain = { DomainId = 77 } }",
       "error: Error {\n    context: \"resolve_spawn_tab_domain\",\n    source: \"domain id 77 is "
       "invalid\",\n}"},
      {"return win:spawn_tab { domain = { DomainName = 'nope' } }",
       "error: Error {\n    context: \"resolve_spawn_tab_domain\",\n    source: \"domain name "
       "\\\"nope\\\" is invalid. Possible names are "},
      // The headless programs have no GUI table.
      {"return win:gui_window()", "error: error converting Lua nil to table"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(eval_async(c.code).substr(0, std::string_view(c.expected).size()), c.expected);
  }
  EXPECT_EQ(mux_->iter_panes().size(), 1u);
}

TEST_F(MuxWindowTest, AClosedWindowStillNamesItselfButLooksUpNothing) {
  auto pane = spawn({"cat"});
  ASSERT_TRUE(pane);
  const mux::WindowId id = window_of(*pane);
  set_window_global(id);
  mux_->kill_window(id);
  drain();
  EXPECT_EQ(eval("return win:window_id()"), std::to_string(id));
  EXPECT_EQ(eval("return tostring(win)").rfind("MuxWindow(", 0), 0u);
  const std::string gone = "error: no such window " + std::to_string(id);
  for (const char* method : {"get_title", "get_workspace", "tabs", "tabs_with_info", "active_tab",
                             "active_pane"}) {
    EXPECT_EQ(eval(std::string("return win:") + method + "()"), gone) << method;
  }
  EXPECT_EQ(eval("return win:set_title('x')"), gone);
  EXPECT_EQ(eval_async("return win:spawn_tab {}"), gone);
  EXPECT_EQ(eval("return corvane.mux.get_window(" + std::to_string(id) + ")"), gone);
}

TEST_F(MuxWindowTest, AWrongReceiverIsRejected) {
  auto pane = spawn({"cat"});
  ASSERT_TRUE(pane);
  set_window_global(window_of(*pane));
  set_pane_global(pane->pane_id());
  EXPECT_EQ(eval("return win.get_title(pane)"),
            "error: bad argument `self` to `MuxWindow.get_title`: userdata is not expected type");
  EXPECT_EQ(eval_async("return win.spawn_tab(pane, {})"),
            "error: bad argument `self` to `MuxWindow.spawn_tab`: userdata is not expected type");
}

TEST_F(MuxWindowTest, TheMuxModuleLooksThingsUpAndSwitchesWorkspaces) {
  auto first = spawn({"cat"});
  auto second = spawn({"cat"});
  ASSERT_TRUE(first && second);
  (*mux_->get_window_mut(window_of(*second)))->set_workspace("work");
  set_pane_global(first->pane_id());
  const std::string ids = std::to_string(window_of(*first)) + " " +
                          std::to_string(first->pane_id()) + " " +
                          std::to_string(mux_->resolve_pane_id(first->pane_id())->tab_id);
  EXPECT_EQ(eval(R"(
    local m = corvane.mux
    return m.get_window(pane:window():window_id()):window_id() .. " " ..
           m.get_pane(pane:pane_id()):pane_id() .. " " .. m.get_tab(pane:tab():tab_id()):tab_id()
  )"),
            ids);
  EXPECT_EQ(eval("return table.concat(corvane.mux.get_workspace_names(), ',')"), "default,work");
  EXPECT_EQ(eval("return #corvane.mux.all_windows()"), "2");
  EXPECT_EQ(eval("return corvane.mux.get_active_workspace()"), "default");
  EXPECT_EQ(eval("return corvane.mux.set_active_workspace('nowhere')"),
            "error: nowhere is not an existing workspace");
  EXPECT_EQ(eval("corvane.mux.rename_workspace('work', 'play'); "
                 "return table.concat(corvane.mux.get_workspace_names(), ',')"),
            "default,play");
  EXPECT_EQ(eval("return corvane.mux.get_pane(9999)"), "error: no such pane 9999");
  EXPECT_EQ(eval("return corvane.mux.get_tab(9999)"), "error: no such tab 9999");
  EXPECT_EQ(eval("return corvane.mux.get_tab('" + std::to_string(mux_->resolve_pane_id(first->pane_id())->tab_id) +
                 "'):tab_id()"),
            std::to_string(mux_->resolve_pane_id(first->pane_id())->tab_id));
  EXPECT_EQ(eval("return corvane.mux.get_tab(-3)").rfind("error: bad argument #1", 0), 0u);
}

TEST_F(MuxWindowTest, GetDomainTakesNothingAnIdOrAName) {
  const std::string local = std::to_string(local_->domain_id());
  struct Case {
    std::string code, expected;
  };
  const Case cases[] = {
      {"return corvane.mux.get_domain():domain_id()", local},
      {"return corvane.mux.get_domain(nil):name()", "local"},
      {"return corvane.mux.get_domain(" + local + "):name()", "local"},
      {"return corvane.mux.get_domain('local'):domain_id()", local},
      {"return corvane.mux.get_domain(4242)", "nil"},
      {"return corvane.mux.get_domain('elsewhere')", "nil"},
      {"return corvane.mux.get_domain(-1)",
       "error: invalid domain identifier passed to mux.get_domain: number too small to fit in "
       "target type"},
      {"return corvane.mux.get_domain(1.0)",
       "error: invalid domain identifier passed to mux.get_domain"},
      {"return corvane.mux.get_domain(true)",
       "error: invalid domain identifier passed to mux.get_domain"},
      {"return #corvane.mux.all_domains()", "1"},
      {"corvane.mux.set_default_domain(corvane.mux.get_domain()); return 'ok'", "ok"},
      {"return corvane.mux.set_default_domain({})",
       "error: bad argument #1: error converting Lua table to userdata (expected userdata of "
       "type mux_lua::domain::MuxDomain)"},
  };
  for (const Case& c : cases) EXPECT_EQ(eval(c.code), c.expected) << c.code;
}

TEST_F(MuxWindowTest, TheLocalDomainsFacts) {
  auto pane = spawn({"cat"});
  ASSERT_TRUE(pane);
  set_pane_global(pane->pane_id());
  ASSERT_TRUE(push_mux_domain(L(), local_->domain_id()));
  lua_setglobal(L(), "dom");
  const std::string id = std::to_string(local_->domain_id());
  EXPECT_EQ(eval("return tostring(dom)"), "MuxDomain(domain_id:" + id + ", pid:" + pid() + ")");
  EXPECT_EQ(eval("return tostring(dom:is_spawnable()) .. dom:state() .. "
                 "tostring(dom:has_any_panes())"),
            "trueAttachedtrue");
  EXPECT_EQ(eval("return dom:detach()"),
            "error: failed to detach domain local: detach not implemented for LocalDomain");
  EXPECT_EQ(eval_async("dom:attach(); dom:attach(nil); dom:attach(pane:window()); return dom:label()"),
            "local");
  EXPECT_EQ(eval_async("return dom:attach(pane)"),
            "error: bad argument #2 to `MuxDomain.attach`: userdata is not expected type");
  mux_->remove_pane(pane->pane_id());
  drain();
  EXPECT_EQ(eval("return dom:has_any_panes()"), "false");
  ASSERT_TRUE(push_mux_domain(L(), 4242));
  lua_setglobal(L(), "gone");
  for (const char* method : {"name", "state", "is_spawnable", "has_any_panes", "detach"}) {
    EXPECT_EQ(eval(std::string("return gone:") + method + "()"),
              "error: domain id 4242 not found in mux")
        << method;
  }
  EXPECT_EQ(eval_async("return gone:label()"), "error: domain id 4242 not found in mux");
  EXPECT_EQ(eval("return gone:domain_id()"), "4242");
}

TEST_F(MuxWindowTest, SpawnWindowSizesTheNewWindow) {
  const std::string made = eval_async(R"(
    local tab, pane, window = corvane.mux.spawn_window { width = 100, height = 30,
                                                          workspace = 'fresh', args = { 'cat' } }
    assert(pane:window():window_id() == window:window_id())
    assert(window:active_tab():tab_id() == tab:tab_id())
    local size = tab:get_size()
    return size.rows .. "x" .. size.cols .. " " .. size.pixel_width .. " " ..
           table.concat(corvane.mux.get_workspace_names(), ",")
  )");
  EXPECT_EQ(made, "30x100 0 fresh");
  EXPECT_EQ(eval_async("return corvane.mux.spawn_window()")
                .rfind("error: bad argument #1: error converting Lua nil to mux_lua::SpawnWindow", 0),
            0u);
  EXPECT_EQ(eval_async("return corvane.mux.spawn_window { domain = { DomainId = 9 } }"),
            "error: Error {\n    context: \"resolve_spawn_tab_domain\",\n    source: \"domain id 9 "
            "is invalid\",\n}");
  EXPECT_EQ(mux_->iter_windows().size(), 1u);
}

}  // namespace
}  // namespace lua_api::testing
