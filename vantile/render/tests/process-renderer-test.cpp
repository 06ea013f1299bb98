// Renderers of the program's own escape text share the built-in
// capabilities and render alike, in colour whatever terminal the tests run
// in (CI has no TERM).

#include <gtest/gtest.h>

#include "vantile/render/process-renderer.h"

namespace vantile {
namespace {

TEST(ProcessRendererTest, RenderersShareOneProbeAndRenderAlike) {
  EXPECT_EQ(&process_capabilities(), &process_capabilities());
  EXPECT_EQ(process_capabilities().color_level(), ColorLevel::TrueColor);
  ASSERT_NE(process_capabilities().terminfo(), nullptr);
  EXPECT_EQ(process_capabilities().terminfo()->name_field(), "xterm-256color|xterm with 256 colors");

  cell::CellAttributes reverse;
  reverse.set_reverse(true);
  const surface::Change changes[] = {
      surface::Change::AllAttributes{reverse}, surface::Change::text("bar"),
      surface::Change::AllAttributes{cell::CellAttributes()}, surface::Change::text(" rest")};
  BufferRenderTarget first;
  BufferRenderTarget second;
  ASSERT_TRUE(new_terminfo_renderer()->render_to(changes, first).has_value());
  ASSERT_TRUE(new_terminfo_renderer()->render_to(changes, second).has_value());
  EXPECT_EQ(first.bytes(), second.bytes());
  EXPECT_NE(first.bytes().find("bar"), std::string::npos);
  EXPECT_NE(first.bytes().find(" rest"), std::string::npos);
}

}  // namespace
}  // namespace vantile
