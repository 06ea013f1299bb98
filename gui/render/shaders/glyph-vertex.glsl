
// The glyph program's vertex stage: pixels from the window centre to clip
// space; every other attribute passes through to the fragment stage.
precision highp float;

in vec2 position;
in vec2 tex;
in vec4 fg_color;
in vec4 alt_color;
in vec3 hsv;
in float has_color;
in float mix_value;

uniform mat4 projection;

out vec2 o_tex;
out vec4 o_fg_color;
out vec4 o_fg_color_alt;
out vec3 o_hsv;
out float o_has_color;
out float o_fg_color_mix;

void main() {
  o_tex = tex;
  o_has_color = has_color;
  o_fg_color = fg_color;
  o_fg_color_alt = alt_color;
  o_fg_color_mix = mix_value;
  o_hsv = hsv;
  gl_Position = projection * vec4(position, 0.0, 1.0);
}
