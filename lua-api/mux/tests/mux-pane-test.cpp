// MuxPane over real local panes in a headless multiplexer: each method's
// results, its errors once the pane is gone, and its argument failures.

#include "lua-api/mux/mux-pane.h"

#include <gtest/gtest.h>

#include "lua-api/mux/tests/mux-lua-fixture.h"

namespace lua_api::testing {
namespace {

class MuxPaneTest : public MuxLuaFixture {};

TEST_F(MuxPaneTest, PlacesAndTitleOfALivePane) {
  auto pane = spawn_shell();
  ASSERT_TRUE(pane);
  set_pane_global(pane->pane_id());
  auto location = mux_->resolve_pane_id(pane->pane_id());
  ASSERT_TRUE(location);
  EXPECT_EQ(eval("return pane:tab():tab_id()"), std::to_string(location->tab_id));
  EXPECT_EQ(eval("return pane:window():window_id()"), std::to_string(location->window_id));
  EXPECT_EQ(eval("return pane:tab() == pane:tab()"), "false");
  EXPECT_EQ(eval("return pane:get_title()"), pane->get_title());
}

TEST_F(MuxPaneTest, AGonePaneKeepsItsIdAndFailsTheRest) {
  auto pane = spawn_shell();
  ASSERT_TRUE(pane);
  const mux::PaneId id = pane->pane_id();
  set_pane_global(id);
  mux_->remove_pane(id);
  drain();
  pane.reset();
  const std::string gone = "error: pane id " + std::to_string(id) + " not found in mux";
  const std::pair<std::string, std::string> cases[] = {
      {"return pane:pane_id()", std::to_string(id)},
      {"return pane:mux_pane():pane_id()", std::to_string(id)},
      {"return pane:tab()", "nil"},
      {"return pane:window()", "nil"},
      {"return pane:get_title()", gone},
  };
  for (const auto& [code, expected] : cases) EXPECT_EQ(eval(code), expected) << code;
}

}  // namespace
}  // namespace lua_api::testing
