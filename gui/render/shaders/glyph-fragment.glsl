
#extension GL_EXT_blend_func_extended : enable
// The glyph program's fragment stage. has_color picks the colouring: 0 a
// monochrome glyph (atlas alpha is coverage), 1 a colour glyph, 2 a
// background image (linear sampling), 3 a solid fill, 4 a grey-scale mask.
// The second output is the per-channel coverage of dual-source blending,
// used while subpixel anti-aliasing is on. The colour leaves sRGB-encoded:
// the framebuffer does no conversion of its own.
precision highp float;

in vec2 o_tex;
in vec4 o_fg_color;
in vec4 o_fg_color_alt;
in vec3 o_hsv;
in float o_has_color;
in float o_fg_color_mix;

uniform vec3 foreground_text_hsb;
uniform sampler2D atlas_nearest_sampler;
uniform sampler2D atlas_linear_sampler;
uniform bool subpixel_aa;

layout(location = 0, index = 0) out vec4 color;
layout(location = 0, index = 1) out vec4 colorMask;

float srgb_channel(float x) {
  return x < 0.0031308 ? 12.92 * x : 1.055 * pow(x, 1.0 / 2.4) - 0.055;
}

vec4 to_srgb(vec4 c) {
  return vec4(srgb_channel(c.r), srgb_channel(c.g), srgb_channel(c.b), c.a);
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

vec4 apply_hsv(vec4 c, vec3 transform) {
  if (transform == vec3(1.0, 1.0, 1.0)) {
    return c;
  }
  vec3 hsv = rgb2hsv(c.rgb) * transform;
  return vec4(hsv2rgb(hsv), c.a);
}

void main() {
  vec4 fg = mix(o_fg_color, o_fg_color_alt, o_fg_color_mix);
  color = vec4(0.0);
  colorMask = vec4(1.0);
  if (o_has_color == 3.0) {
    color = fg;
  } else if (o_has_color == 2.0) {
    color = texture(atlas_linear_sampler, o_tex);
    colorMask = vec4(fg.a);
    if (!subpixel_aa) {
      color.a *= fg.a;
    }
  } else if (o_has_color == 1.0) {
    color = texture(atlas_nearest_sampler, o_tex);
    colorMask = vec4(color.a);
  } else if (o_has_color == 4.0) {
    colorMask = texture(atlas_nearest_sampler, o_tex);
    color = fg;
    color.a = mix(o_fg_color.a, o_fg_color_alt.a, clamp(o_fg_color_mix, 0.0, 1.0)) * colorMask.a;
  } else if (o_has_color == 0.0) {
    colorMask = texture(atlas_nearest_sampler, o_tex);
    color = fg;
    if (!subpixel_aa) {
      color.a = colorMask.a;
    }
    color = apply_hsv(color, foreground_text_hsb);
  }
  color = apply_hsv(color, o_hsv);
  color = to_srgb(color);
}
