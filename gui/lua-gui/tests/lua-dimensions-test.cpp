#include <gtest/gtest.h>

#include "gui/lua-gui/lua-dimensions.h"

namespace gui::lua_gui {
namespace {

TEST(LuaDimensionsTest, TheRecordCarriesSizeDpiAndFullScreen) {
  struct Case {
    window::WindowState state;
    bool full_screen;
  };
  const Case cases[] = {{window::WindowState{}, false},
                        {window::WindowState::MAXIMIZED, false},
                        {window::WindowState::FULL_SCREEN, true}};
  for (const Case& c : cases) {
    const auto v = dimensions_to_dynamic({800, 600, 96}, c.state);
    const auto* o = v.as_object();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(*o->get_by_str("pixel_width"), dynamic_value::Value(std::uint64_t{800}));
    EXPECT_EQ(*o->get_by_str("pixel_height"), dynamic_value::Value(std::uint64_t{600}));
    EXPECT_EQ(*o->get_by_str("dpi"), dynamic_value::Value(std::uint64_t{96}));
    EXPECT_EQ(*o->get_by_str("is_full_screen"), dynamic_value::Value(c.full_screen));
  }
}

TEST(LuaDimensionsTest, TheStartUpMessageIsTheFixedText) {
  const std::string text = startup_channel_closed_message();
  EXPECT_EQ(text.size(), 188u);
  EXPECT_TRUE(text.starts_with("Internal channel was closed prior to sending request."));
  EXPECT_TRUE(text.ends_with("Check your shell startup!"));
}

}  // namespace
}  // namespace gui::lua_gui
