
// The glyph program's fragment stage. has_color picks the colouring: 0 a
// monochrome glyph (atlas alpha is coverage), 1 a colour glyph, 2 a
// background image (linear sampling), 3 a solid fill, 4 a grey-scale mask.
// The second output is the per-channel coverage of dual-source blending,
// used while subpixel anti-aliasing is on. The colour leaves sRGB-encoded:
// the framebuffer does no conversion of its own. Only colour glyphs and
// images, whose colour comes from the texel, are transformed and encoded
// here; the vertex stage did it for the rest.
//
// Compiled twice: with TEXEL_COLORS for every mode, and without for layers
// of fills, glyphs and masks alone. A software renderer runs every branch
// for every pixel, so the texel colour work would cost each full-window
// fill as much as a picture.

in vec2 o_tex;
flat in vec4 o_fg;
flat in vec3 o_rgb;
flat in float o_mask_alpha;
flat in vec3 o_hsv;
flat in float o_has_color;

uniform sampler2D atlas_nearest_sampler;
uniform sampler2D atlas_linear_sampler;
uniform bool subpixel_aa;

layout(location = 0, index = 0) out vec4 color;
layout(location = 0, index = 1) out vec4 colorMask;

#ifdef TEXEL_COLORS
// A colour glyph's or an image's texel, transformed and encoded.
vec4 texel_color(vec4 c) {
  return vec4(to_srgb(apply_hsv(c.rgb, o_hsv)), c.a);
}
#endif

void main() {
  // One nearest texel serves every mode that reads the atlas that way.
  vec4 texel = texture(atlas_nearest_sampler, o_tex);
  color = vec4(0.0);
  colorMask = vec4(1.0);
  if (o_has_color == 3.0) {
    color = vec4(o_rgb, o_fg.a);
  } else if (o_has_color == 0.0) {
    colorMask = texel;
    color = vec4(o_rgb, subpixel_aa ? o_fg.a : texel.a);
  } else if (o_has_color == 4.0) {
    colorMask = texel;
    color = vec4(o_rgb, o_mask_alpha * texel.a);
#ifdef TEXEL_COLORS
  } else if (o_has_color == 1.0) {
    colorMask = vec4(texel.a);
    color = texel_color(texel);
  } else if (o_has_color == 2.0) {
    vec4 c = texture(atlas_linear_sampler, o_tex);
    colorMask = vec4(o_fg.a);
    if (!subpixel_aa) {
      c.a *= o_fg.a;
    }
    color = texel_color(c);
#endif
  }
}
