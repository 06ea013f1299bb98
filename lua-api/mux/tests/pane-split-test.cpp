// MuxPane:split, move_to_new_tab and move_to_new_window over real local
// panes: where the new pane or tab goes, the domain a split picks, and the
// texts of their failures.

#include "lua-api/mux/pane-split.h"

#include <gtest/gtest.h>

#include "lua-api/mux/tests/async-lua.h"
#include "test-support/temp-dir.h"

namespace lua_api::testing {
namespace {

class PaneSplitTest : public AsyncLuaFixture {
 protected:
  std::shared_ptr<mux::Tab> tab_of(mux::PaneId pane) {
    auto location = mux_->resolve_pane_id(pane);
    return location ? mux_->get_tab(location->tab_id) : nullptr;
  }
  mux::PositionedPane placement(mux::PaneId pane) {
    for (const auto& p : tab_of(pane)->iter_panes()) {
      if (p.pane->pane_id() == pane) return p;
    }
    ADD_FAILURE() << "pane " << pane << " is in no tab";
    return {};
  }
  mux::PaneId number(const std::string& text) { return std::stoull(text); }
};

TEST_F(PaneSplitTest, ASplitStartsTheProgramBesideThePaneAndReturnsIt) {
  auto pane = spawn({"cat"});
  ASSERT_TRUE(pane);
  set_pane_global(pane->pane_id());
  test_support::TempDir dir;
  lua_pushstring(L(), dir.path().c_str());
  lua_setglobal(L(), "dir");
  // The call the Tondrel layer makes to open a program beside a pane.
  std::string made = eval_async(R"(
    local new = pane:split { direction = "Right", size = 0.4, cwd = dir,
                             args = { "sh", "-c", "echo in:$(pwd); exec cat" } }
    local ids = {}
    for _, p in ipairs(pane:tab():panes()) do ids[#ids + 1] = p:pane_id() end
    assert(#ids == 2 and ids[1] == pane:pane_id() and ids[2] == new:pane_id(), table.concat(ids, " "))
    return new:pane_id()
  )");
  ASSERT_EQ(made.rfind("error", 0), std::string::npos) << made;
  mux::PositionedPane placed = placement(number(made));
  EXPECT_EQ(placed.left, 48u);
  EXPECT_EQ(placed.width, 32u);
  EXPECT_EQ(placed.height, 24u);
  auto new_pane = std::dynamic_pointer_cast<mux::LocalPane>(mux_->get_pane(number(made)));
  ASSERT_TRUE(new_pane);
  EXPECT_TRUE(screen_shows(*new_pane, "in:" + std::filesystem::canonical(dir.path()).string()))
      << screen_text(*new_pane);
}

TEST_F(PaneSplitTest, DirectionAndSizeChooseTheSideAndItsExtent) {
  struct Case {
    const char* args;
    std::size_t left, top, width, height;
  };
  // An 80x24 pane; a divider cell lies between the two sides.
  const Case cases[] = {
      {"", 40, 0, 40, 24},
      {"{ direction = 'Left', size = 20 }", 0, 0, 20, 24},
      {"{ direction = 'Bottom', size = 0.3 }", 0, 17, 80, 7},
      {"{ direction = 'Top', size = 1 }", 0, 0, 80, 1},
      {"{ size = 0 }", 40, 0, 40, 24},
      // Nothing, or less than a cell, still gives the new side one cell.
      {"{ size = 0.001 }", 79, 0, 1, 24},
      {"{ size = -2 }", 79, 0, 1, 24},
      {"{ size = 0/0 }", 79, 0, 1, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    auto pane = spawn({"cat"});
    ASSERT_TRUE(pane);
    set_pane_global(pane->pane_id());
    std::string made = eval_async(std::string("return pane:split(") + c.args + "):pane_id()");
    ASSERT_EQ(made.rfind("error", 0), std::string::npos) << made;
    mux::PositionedPane placed = placement(number(made));
    EXPECT_EQ(placed.left, c.left);
    EXPECT_EQ(placed.top, c.top);
    EXPECT_EQ(placed.width, c.width);
    EXPECT_EQ(placed.height, c.height);
  }
}

TEST_F(PaneSplitTest, NoArgumentSplitsInThePanesDomainAnEmptyTableInTheDefaultOne) {
  auto other = std::make_shared<mux::LocalDomain>("other");
  mux_->add_domain(other);
  errors::Result<std::shared_ptr<mux::Tab>> tab = nullptr;
  {
    auto builder = mux_->new_empty_window();
    tab = run(other->spawn({24, 80, 0, 0, 96}, pty::CommandBuilder::from_argv({"cat"}),
                           std::nullopt, builder.window_id));
  }
  drain();
  ASSERT_TRUE(tab) << tab.error().to_string();
  set_pane_global((*tab)->get_active_pane()->pane_id());
  // Without a command the domain starts its default program: the shell.
  EXPECT_EQ(eval_async("return pane:split():pane_id()").rfind("error", 0), std::string::npos);
  std::string in_other = eval_async("return pane:split{ args = {'cat'}, domain = 'CurrentPaneDomain' }:pane_id()");
  std::string in_default = eval_async("return pane:split{ args = {'cat'} }:pane_id()");
  ASSERT_EQ(in_default.rfind("error", 0), std::string::npos) << in_default;
  EXPECT_EQ(mux_->get_pane(number(in_other))->domain_id(), other->domain_id());
  EXPECT_EQ(mux_->get_pane(number(in_default))->domain_id(), local_->domain_id());
}

TEST_F(PaneSplitTest, SplitFailuresReachLuaInTheirDetailedForm) {
  auto pane = spawn({"cat"});
  ASSERT_TRUE(pane);
  set_pane_global(pane->pane_id());
  EXPECT_EQ(eval_async("return pane:split{ domain = { DomainName = 'nowhere' } }"),
            "error: Error {\n"
            "    context: \"resolve_spawn_tab_domain\",\n"
            "    source: \"domain name \\\"nowhere\\\" is invalid. Possible names are local.\",\n"
            "}");
  EXPECT_EQ(eval_async("return pane:split(true)"),
            "error: bad argument #2 to `MuxPane.split`: error converting Lua boolean to "
            "mux_lua::pane::SplitPane (Cannot convert `Bool` to `SplitPane`)");
  EXPECT_EQ(eval_async("return pane.split()"),
            "error: bad argument `self` to `MuxPane.split`: error converting Lua missing argument "
            "to userdata");
  // Outside a coroutine the call cannot wait.
  EXPECT_EQ(eval("return pane:split{}"), "error: attempt to yield from outside a coroutine");
  EXPECT_EQ(tab_of(pane->pane_id())->count_panes(), 1u);

  const mux::PaneId id = pane->pane_id();
  mux_->remove_pane(id);
  drain();
  EXPECT_EQ(eval_async("return pane:split{}"),
            "error: \"no such pane " + std::to_string(id) + "\"");
}

TEST_F(PaneSplitTest, MovingToANewTabStaysInTheWindowAndDropsAnEmptyTab) {
  auto pane = spawn({"cat"});
  ASSERT_TRUE(pane);
  set_pane_global(pane->pane_id());
  const mux::TabId old_tab = tab_of(pane->pane_id())->tab_id();
  const mux::WindowId window = mux_->resolve_pane_id(pane->pane_id())->window_id;
  std::string moved = eval_async(R"(
    local tab, window = pane:move_to_new_tab()
    local panes = tab:panes()
    assert(#panes == 1 and panes[1]:pane_id() == pane:pane_id())
    return tab:tab_id() .. " " .. window:window_id()
  )");
  ASSERT_EQ(moved.rfind("error", 0), std::string::npos) << moved;
  drain();
  const auto location = mux_->resolve_pane_id(pane->pane_id());
  EXPECT_EQ(moved, std::to_string(location->tab_id) + " " + std::to_string(window));
  EXPECT_EQ(location->window_id, window);
  EXPECT_NE(location->tab_id, old_tab);
  EXPECT_FALSE(mux_->get_tab(old_tab));
}

TEST_F(PaneSplitTest, MovingToANewWindowUsesTheWorkspaceAndTheTabsSize) {
  auto pane = spawn({"cat"}, {30, 100, 0, 0, 96});
  ASSERT_TRUE(pane);
  set_pane_global(pane->pane_id());
  const mux::WindowId old_window = mux_->resolve_pane_id(pane->pane_id())->window_id;
  std::string moved = eval_async(R"(
    local tab, window = pane:move_to_new_window("work")
    return window:window_id()
  )");
  ASSERT_EQ(moved.rfind("error", 0), std::string::npos) << moved;
  drain();
  const mux::WindowId window = number(moved);
  EXPECT_NE(window, old_window);
  EXPECT_EQ((*mux_->get_window(window))->workspace(), "work");
  EXPECT_EQ(tab_of(pane->pane_id())->get_size().cols, 100u);
  EXPECT_EQ(tab_of(pane->pane_id())->get_size().rows, 30u);
  EXPECT_EQ(eval_async("return pane:move_to_new_window(true)"),
            "error: bad argument #2 to `MuxPane.move_to_new_window`: error converting Lua boolean "
            "to String (expected string or number)");
}

TEST_F(PaneSplitTest, MovingAPaneThatIsInNoTabFails) {
  auto loose = spawn({"cat"});
  ASSERT_TRUE(loose);
  const mux::PaneId id = loose->pane_id();
  set_pane_global(id);
  tab_of(id)->remove_pane(id);
  EXPECT_EQ(eval_async("return pane:move_to_new_tab()"),
            "error: no such pane " + std::to_string(id));
  EXPECT_EQ(eval_async("return pane:move_to_new_window()"),
            "error: \"no such pane " + std::to_string(id) + "\"");
}

}  // namespace
}  // namespace lua_api::testing
