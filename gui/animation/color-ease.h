#pragma once

// One fade-in followed by one fade-out, each shaped by an easing function:
// the intensity of blinking text, of the blinking cursor and of the visual
// bell. A cycle starts when `start` is set; `intensity` gives the value now
// and when the next frame should be drawn, and goes idle once the fade-out
// is over. Blinking restarts the cycle itself; the bell waits for the next
// ring.
//
//   ColorEase blink(0.5f, ease_in, 0.5f, ease_out, now);
//   blink.start = now;
//   if (auto v = blink.intensity(now, config.animation_fps)) deadline.lower_to(v->next_frame);

#include <chrono>
#include <cstdint>
#include <optional>

#include "config/types/easing.h"

namespace gui::animation {

using Clock = std::chrono::steady_clock;
using Instant = Clock::time_point;

struct EaseValue {
  float intensity = 0;  // 0 to 1
  Instant next_frame;
};

struct ColorEase {
  float in_duration = 0;   // seconds
  float out_duration = 0;  // seconds
  config::EasingFunction in_function;
  config::EasingFunction out_function;
  // When the running cycle began; none while idle.
  std::optional<Instant> start;
  Instant last_render;

  ColorEase() = default;
  ColorEase(float in_seconds, config::EasingFunction in, float out_seconds,
            config::EasingFunction out, Instant now)
      : in_duration(in_seconds), out_duration(out_seconds), in_function(in), out_function(out),
        last_render(now) {}
  // A blink of `rate_ms` milliseconds for each half, idle.
  static ColorEase from_rate(std::uint64_t rate_ms, config::EasingFunction in,
                             config::EasingFunction out, Instant now);

  // None while idle, and when the cycle has just ended (then idle).
  // `animation_fps` 0 is taken as 1: a frame per phase.
  std::optional<EaseValue> intensity(Instant now, std::uint8_t animation_fps);
};

}  // namespace gui::animation
