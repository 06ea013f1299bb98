// Renderers for the process's own terminal share one probe of the
// environment and render alike.

#include <gtest/gtest.h>

#include "vantile/render/process-renderer.h"

namespace vantile {
namespace {

TEST(ProcessRendererTest, RenderersShareOneProbeAndRenderAlike) {
  EXPECT_EQ(&process_capabilities(), &process_capabilities());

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
