// MuxTab over real local panes in a headless multiplexer: what each method
// answers, what it changes, and its failures once the tab is gone.

#include "lua-api/mux/mux-tab.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "lua-api/mux/tests/mux-lua-fixture.h"

namespace lua_api::testing {
namespace {

class MuxTabTest : public MuxLuaFixture {
 protected:
  // A window holding one tab of `count` panes side by side, each running
  // cat; the first pane is the one split from.
  std::shared_ptr<mux::Tab> tab_of_panes(std::size_t count) {
    auto first = spawn({"cat"});
    EXPECT_TRUE(first);
    for (std::size_t i = 1; i < count; ++i) {
      auto split = run(mux_->split_pane(
          first->pane_id(), mux::SplitRequest{},
          mux::SplitPaneSource::spawn(pty::CommandBuilder::from_argv({"cat"})),
          config::SpawnTabDomain{config::SpawnTabDomain::Kind::CurrentPaneDomain, {}, 0}));
      EXPECT_TRUE(split) << split.error().to_string();
    }
    auto location = mux_->resolve_pane_id(first->pane_id());
    return mux_->get_tab(location->tab_id);
  }
  void set_tab_global(mux::TabId id, const char* name = "tab") {
    ASSERT_TRUE(push_mux_tab(L(), id).has_value());
    lua_setglobal(L(), name);
  }
  std::string pane_ids(mux::Tab& tab) {
    std::string out;
    for (const auto& p : tab.iter_panes_ignoring_zoom()) {
      out += (out.empty() ? "" : " ") + std::to_string(p.pane->pane_id());
    }
    return out;
  }
  static constexpr const char* kIdsOfPanes = R"(
    local ids = {}
    for _, p in ipairs(tab:panes()) do ids[#ids + 1] = p:pane_id() end
    return table.concat(ids, " ")
  )";
};

TEST_F(MuxTabTest, TheTabsPanesInfoAndSize) {
  auto tab = tab_of_panes(2);
  set_tab_global(tab->tab_id());
  EXPECT_EQ(eval("return tostring(tab)"),
            "MuxTab(tab_id:" + std::to_string(tab->tab_id()) + ", pid:" + std::to_string(::getpid()) +
                ")");
  EXPECT_EQ(eval("return tab:tab_id()"), std::to_string(tab->tab_id()));
  EXPECT_EQ(eval(kIdsOfPanes), pane_ids(*tab));
  EXPECT_EQ(eval(R"(
    local out = {}
    local panes = tab:panes()
    for i, info in ipairs(tab:panes_with_info()) do
      local keys = 0
      for _ in pairs(info) do keys = keys + 1 end
      out[#out + 1] = string.format("%d:%d@%d,%d %dx%d %s %s keys=%d", info.index,
        info.pane:pane_id(), info.left, info.top, info.width, info.height,
        tostring(info.is_active), tostring(info.pane:pane_id() == panes[i]:pane_id()), keys)
    end
    return table.concat(out, "; ")
  )"),
            "0:" + std::to_string(tab->iter_panes()[0].pane->pane_id()) +
                "@0,0 39x24 false true keys=10; 1:" +
                std::to_string(tab->iter_panes()[1].pane->pane_id()) + "@40,0 40x24 true true keys=10");
  EXPECT_EQ(eval(R"(
    local size = tab:get_size()
    local keys = {}
    for k in pairs(size) do keys[#keys + 1] = k end
    table.sort(keys)
    return table.concat(keys, ",") .. " " .. size.cols .. "x" .. size.rows
  )"),
            "cols,dpi,pixel_height,pixel_width,rows 80x24");
  EXPECT_EQ(eval("return tab:active_pane():pane_id()"),
            std::to_string(tab->get_active_pane()->pane_id()));
  auto location = mux_->resolve_pane_id(tab->get_active_pane()->pane_id());
  EXPECT_EQ(eval("return tab:window():window_id()"), std::to_string(location->window_id));
}

TEST_F(MuxTabTest, ZoomHidesNoPaneFromTheListsOrTheNeighbours) {
  auto tab = tab_of_panes(3);
  set_tab_global(tab->tab_id());
  const auto panes = tab->iter_panes_ignoring_zoom();
  tab->set_active_idx(0);
  const std::string first = std::to_string(panes[0].pane->pane_id());
  const std::string second = std::to_string(panes[1].pane->pane_id());

  // Each step: the Lua code and what it returns.
  const std::pair<const char*, std::string> steps[] = {
      {"return tab:set_zoomed(false)", "false"},
      {"return tab:set_zoomed(true)", "false"},
      {"return tab:set_zoomed(true)", "true"},
      {"return tab:active_pane():pane_id()", first},
      {"return #tab:panes() .. ' ' .. #tab:panes_with_info()", "3 3"},
      {"return tostring(tab:panes_with_info()[1].is_zoomed)", "true"},
      {"return tab:get_pane_direction('Next'):pane_id()", second},
      {"return tab:set_zoomed(false)", "true"},
      // Any value but nil and false asks for zoom; no value unzooms.
      {"return tab:set_zoomed('yes')", "false"},
      {"return tab:set_zoomed(0)", "true"},
      {"return tab:set_zoomed()", "true"},
      {"return tab:set_zoomed({})", "false"},
      {"return tab:set_zoomed(nil)", "true"},
  };
  for (const auto& [code, expected] : steps) EXPECT_EQ(eval(code), expected) << code;
  EXPECT_FALSE(tab->get_zoomed_pane());
}

TEST_F(MuxTabTest, NeighboursOfASinglePaneAndBadDirections) {
  auto tab = tab_of_panes(1);
  set_tab_global(tab->tab_id());
  const std::string only = std::to_string(tab->get_active_pane()->pane_id());
  const std::pair<const char*, std::string> cases[] = {
      {"return tab:get_pane_direction('Next'):pane_id()", only},
      {"return tab:get_pane_direction('Prev'):pane_id()", only},
      {"return tab:get_pane_direction('Up')", "nil"},
      {"return tab:get_pane_direction('Right')", "nil"},
  };
  for (const auto& [code, expected] : cases) EXPECT_EQ(eval(code), expected) << code;
  for (const char* code : {"return tab:get_pane_direction('up')", "return tab:get_pane_direction()"}) {
    EXPECT_NE(eval(code).find("error converting Lua "), std::string::npos) << code;
    EXPECT_NE(eval(code).find(" to config::keyassignment::PaneDirection ("), std::string::npos)
        << eval(code);
  }
}

TEST_F(MuxTabTest, RotationsUndoEachOther) {
  auto tab = tab_of_panes(3);
  set_tab_global(tab->tab_id());
  const std::string before = pane_ids(*tab);
  eval("tab:rotate_clockwise()");
  const std::string turned = pane_ids(*tab);
  EXPECT_NE(turned, before);
  EXPECT_EQ(eval(kIdsOfPanes), turned);
  eval("tab:rotate_counter_clockwise()");
  EXPECT_EQ(pane_ids(*tab), before);
}

TEST_F(MuxTabTest, ANewTitleIsAnnouncedOnce) {
  auto tab = tab_of_panes(1);
  set_tab_global(tab->tab_id());
  auto titles = std::make_shared<int>(0);
  mux_->subscribe([titles](mux::MuxNotification n) {
    if (n.name() == "TabTitleChanged") ++*titles;
    return true;
  });
  EXPECT_EQ(eval("tab:set_title('work'); tab:set_title('work'); return tab:get_title()"), "work");
  EXPECT_EQ(*titles, 1);
  EXPECT_EQ(eval("tab:set_title(42); return tab:get_title()"), "42");
  EXPECT_EQ(eval("return tab:set_title()"),
            "error: bad argument #2 to `MuxTab.set_title`: error converting Lua nil to String "
            "(expected string or number)");
}

TEST_F(MuxTabTest, ActivatingMakesTheTabActiveInItsWindow) {
  auto first = tab_of_panes(1);
  const mux::WindowId window = *mux_->window_containing_tab(first->tab_id());
  auto spawned = run(mux_->spawn_tab_or_window(
      window, config::SpawnTabDomain{config::SpawnTabDomain::Kind::DefaultDomain, {}, 0},
      pty::CommandBuilder::from_argv({"cat"}), std::nullopt, {}, std::nullopt, "", std::nullopt));
  ASSERT_TRUE(spawned) << spawned.error().to_string();
  drain();
  set_tab_global(first->tab_id(), "first");
  set_tab_global(spawned->tab->tab_id(), "second");
  ASSERT_EQ((*mux_->get_window(window))->get_active(), spawned->tab);
  const auto last_active = (*mux_->get_window(window))->last_active();

  EXPECT_EQ(eval("second:activate()"), "nil");
  EXPECT_EQ((*mux_->get_window(window))->last_active(), last_active);
  EXPECT_EQ(eval("first:activate()"), "nil");
  EXPECT_EQ((*mux_->get_window(window))->get_active(), first);
  EXPECT_EQ((*mux_->get_window(window))->last_active(), spawned->tab->tab_id());

  // A tab taken out of its window still knows its pane, which is nowhere.
  auto taken = (*mux_->get_window_mut(window))->remove_by_idx(1);
  EXPECT_EQ(eval("return second:window()"), "nil");
  EXPECT_EQ(eval("return second:activate()"),
            "error: no such pane " + std::to_string(spawned->pane->pane_id()));
}

TEST_F(MuxTabTest, AClosedTabKeepsItsIdAndFailsTheRest) {
  auto tab = tab_of_panes(1);
  const mux::TabId id = tab->tab_id();
  set_tab_global(id);
  mux_->remove_tab(id);
  drain();
  tab.reset();
  const std::string gone = "error: no such tab " + std::to_string(id);
  const std::pair<const char*, std::string> cases[] = {
      {"return tab:tab_id()", std::to_string(id)},
      {"return tab:window()", "nil"},
      {"return tab:get_title()", gone},
      {"return tab:panes()", gone},
      {"return tab:get_size()", gone},
      {"return tab:set_zoomed(true)", gone},
      {"return tab:activate()", gone},
  };
  for (const auto& [code, expected] : cases) EXPECT_EQ(eval(code), expected) << code;
}

}  // namespace
}  // namespace lua_api::testing
