#pragma once

// A fade-in followed by a fade-out: blinking text, the blinking cursor and
// the visual bell. Idle until `start` is set; `intensity` then follows the
// two easing curves and says when the next animation frame is wanted, and
// goes idle again once the fade-out is over. A blinking caller restarts the
// cycle when it goes idle; a one-shot (the bell) leaves it idle.
//
//   ColorEase blink(500, EaseIn, 500, EaseOut, now);
//   blink.start = now;
//   if (auto step = blink.intensity(now, animation_fps)) draw(step->intensity);

#include <chrono>
#include <cstdint>
#include <optional>

#include "config/types/easing.h"

namespace gui::color_ease {

using Instant = std::chrono::steady_clock::time_point;

struct EaseStep {
  float intensity = 0;  // 0 to 1
  Instant next_frame;
};

struct ColorEase {
  float in_duration = 0;   // seconds
  float out_duration = 0;  // seconds
  config::EasingFunction in_function;
  config::EasingFunction out_function;
  std::optional<Instant> start;
  Instant last_render;
  // Blinks, which repeat, read their curves at the ticks of the frame rate
  // (see `intensity`); a one-shot fade reads them at the moment asked.
  bool at_ticks = false;

  // Both durations from one rate in milliseconds.
  static ColorEase from_rate(std::uint64_t rate_ms, config::EasingFunction in,
                             config::EasingFunction out, Instant now);

  // None while idle and on the call that finds the cycle over. An
  // `animation_fps` of 0 counts as 1.
  std::optional<EaseStep> intensity(Instant now, std::uint8_t animation_fps);
};

}  // namespace gui::color_ease
