#pragma once

// One corner of a quad as the GPU vertex buffers hold it: 17 32-bit floats,
// 68 bytes, no gaps. The field names are the attribute names the shaders
// bind to. `has_color` picks how the fragment shader colours the quad.

#include <array>
#include <cstddef>

namespace gui::render {

struct Vertex {
  std::array<float, 2> position{};  // pixels from the window centre, y down
  std::array<float, 2> tex{};       // atlas coordinates, 0..1
  std::array<float, 4> fg_color{};  // linear RGBA
  std::array<float, 4> alt_color{};
  std::array<float, 3> hsv{};  // multipliers; (1, 1, 1) changes nothing
  float has_color = 0;
  float mix_value = 0;  // 0 = fg_color, 1 = alt_color
};

static_assert(sizeof(Vertex) == 68);
static_assert(offsetof(Vertex, tex) == 8 && offsetof(Vertex, fg_color) == 16 &&
              offsetof(Vertex, alt_color) == 32 && offsetof(Vertex, hsv) == 48 &&
              offsetof(Vertex, has_color) == 60 && offsetof(Vertex, mix_value) == 64);

inline constexpr std::size_t kVerticesPerQuad = 4;
inline constexpr std::size_t kIndicesPerQuad = 6;

// The colouring modes; the shaders compare them for exact equality.
inline constexpr float kIsGlyph = 0.0f;        // atlas alpha is coverage, tinted fg
inline constexpr float kIsColorEmoji = 1.0f;   // atlas texel is the colour
inline constexpr float kIsBgImage = 2.0f;      // linear sampling, alpha scaled by fg alpha
inline constexpr float kIsSolidColor = 3.0f;   // fg only
inline constexpr float kIsGrayScale = 4.0f;    // atlas alpha scales fg alpha

using LinearColor = std::array<float, 4>;
using HsvTransform = std::array<float, 3>;

}  // namespace gui::render
