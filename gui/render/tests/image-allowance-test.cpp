/*
 * Walks an ImageAllowance from full permission through scales 2, 4 and 8 down to none, checking
 * its text, scale and permission at each stop.
 */
#include <gtest/gtest.h>

#include "gui/render/image-allowance.h"

namespace gui::render {
namespace {

TEST(ImageAllowance, StepsDownToNoneAndStaysThere) {
  struct Step {
    const char* text;
    std::optional<std::size_t> scale;
    bool allowed;
  };
  // Yes and No both have no scale, so allowed tells them apart. The repeated No proves that a
  // further step stays at the bottom.
  const Step steps[] = {{"Yes", std::nullopt, true}, {"Scale(2)", 2, true}, {"Scale(4)", 4, true},
                        {"Scale(8)", 8, true},       {"No", std::nullopt, false},
                        {"No", std::nullopt, false}};
  ImageAllowance allowance;
  for (const Step& step : steps) {
    EXPECT_EQ(allowance.to_string(), step.text);
    EXPECT_EQ(allowance.scale(), step.scale) << step.text;
    EXPECT_EQ(allowance.allowed(), step.allowed) << step.text;
    allowance = allowance.stepped_down();
  }
  EXPECT_EQ(allowance, ImageAllowance::no());
}

}  // namespace
}  // namespace gui::render
