/*
 * Fills the glyph source slot of an element window in tests that draw only plain boxes. Glyph,
 * decoration, cursor and block requests all return the error built by one helper, while the white
 * block is a plain value and cannot report failure.
 */
#pragma once

// A glyph source for box-model tests that need no glyphs: every request
// fails (and load_glyph marks the test failed), so a test that reaches one
// shows it.

#include <gtest/gtest.h>

#include "gui/shaping/glyph-source.h"

namespace gui::box_model::testing {

// Has no state, so one instance can serve every frame of a test.
class NoGlyphs final : public shaping::GlyphSource {
 public:
  render::RenderResult<std::shared_ptr<const glyph_cache::CachedGlyph>> load_glyph(
      const font::shape::GlyphInfo&, const config::TextStyle&, bool, font::loaded::LoadedFont&,
      const render::RenderMetrics&, std::uint8_t) override {
    // ADD_FAILURE does not stop the test; the caller goes on and receives the error as well.
    ADD_FAILURE() << "load_glyph";
    return fail();
  }
  render::RenderResult<window::bitmaps::Sprite> decoration_sprite(bool, bool, cell::Underline, bool,
                                                                  const render::RenderMetrics&) override {
    // Unlike load_glyph this marks no failure itself, so a test notices the request only by
    // checking the result of the rendering.
    return fail();
  }
  render::RenderResult<window::bitmaps::Sprite> cursor_shape_sprite(surface::CursorShape,
                                                                    const render::RenderMetrics&,
                                                                    std::uint8_t) override {
    return fail();
  }
  render::RenderResult<window::bitmaps::Sprite> cached_block(const custom_glyph::BlockKey&,
                                                             const render::RenderMetrics&) override {
    return fail();
  }
  // The return type has no room for an error, so callers get a value-initialised rectangle.
  window::bitmaps::TextureRect white_block() override { return {}; }

 private:
  // Returns the bare unexpected, which converts to a RenderResult of any value type, so sprites
  // and glyphs share it.
  static std::unexpected<render::RenderError> fail() {
    return std::unexpected(render::RenderError(errors::Error("no glyphs in this test")));
  }
};

}  // namespace gui::box_model::testing
