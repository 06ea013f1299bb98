
// The colour functions both stages of the glyph program share: sRGB
// encoding, and a hue-saturation-value transform.
precision highp float;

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

vec3 to_srgb(vec3 c) {
  return vec3(srgb_channel(c.r), srgb_channel(c.g), srgb_channel(c.b));
}

// (1, 1, 1) changes nothing.
vec3 apply_hsv(vec3 c, vec3 transform) {
  if (transform == vec3(1.0, 1.0, 1.0)) {
    return c;
  }
  return hsv2rgb(rgb2hsv(c) * transform);
}
