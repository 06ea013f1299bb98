
// The glyph program's vertex stage: pixels from the window centre to clip
// space. Every quad has one colour, transform and mode on all its corners,
// so the colour work that needs no texel is done here, once per corner,
// rather than for every pixel: a software renderer pays for each of those.

in vec2 position;
in vec2 tex;
in vec4 fg_color;
in vec4 alt_color;
in vec3 hsv;
in float has_color;
in float mix_value;

uniform mat4 projection;
uniform vec3 foreground_text_hsb;

out vec2 o_tex;
// The mixed colour, linear.
flat out vec4 o_fg;
// The mixed colour's RGB after the transforms, sRGB-encoded: the whole
// colour of a fill, of a glyph and of a grey-scale mask.
flat out vec3 o_rgb;
// A grey-scale mask's alpha before its coverage.
flat out float o_mask_alpha;
flat out vec3 o_hsv;
flat out float o_has_color;

void main() {
  vec4 fg = mix(fg_color, alt_color, mix_value);
  vec3 rgb = fg.rgb;
  if (has_color == 0.0) {
    rgb = apply_hsv(rgb, foreground_text_hsb);
  }
  rgb = apply_hsv(rgb, hsv);
  o_rgb = to_srgb(rgb);
  o_fg = fg;
  o_mask_alpha = mix(fg_color.a, alt_color.a, clamp(mix_value, 0.0, 1.0));
  o_hsv = hsv;
  o_has_color = has_color;
  o_tex = tex;
  gl_Position = projection * vec4(position, 0.0, 1.0);
}
