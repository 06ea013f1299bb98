
#extension GL_EXT_blend_func_extended : enable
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
precision highp float;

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
float srgb_channel(float x) {
  return x < 0.0031308 ? 12.92 * x : 1.055 * pow(x, 1.0 / 2.4) - 0.055;
}

vec3 rgb2hsv(vec3 c) {
  vec4 K = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);
  vec4 p = mix(vec4(c.bg, K.wz), vec4(c.gb, K.xy), step(c.b, c.g));
  vec4 q = mix(vec4(p.xyw, c.r), vec4(c.r, p.yzx), step(p.x, c.r));
  float d = q.x - min(q.w, q.y);
  float e = 1.0e-10;
  return vec3(abs(q.z + (q.w - q.y) / (6.0 * d + e)), d / (q.x + e), q.x);
}

vec3 hsv2rgb(vec3 c) {
  vec4 K = vec4(1.0, 2.0 / 3.0, 1.0 / 3.0, 3.0);
  vec3 p = abs(fract(c.xxx + K.xyz) * 6.0 - K.www);
  return c.z * mix(K.xxx, clamp(p - K.xxx, 0.0, 1.0), c.y);
}

// A colour glyph's or an image's texel, transformed and encoded.
vec4 texel_color(vec4 c) {
  vec3 rgb = c.rgb;
  if (o_hsv != vec3(1.0, 1.0, 1.0)) {
    rgb = hsv2rgb(rgb2hsv(rgb) * o_hsv);
  }
  return vec4(srgb_channel(rgb.r), srgb_channel(rgb.g), srgb_channel(rgb.b), c.a);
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
