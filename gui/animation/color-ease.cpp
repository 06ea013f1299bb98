// The fade curve and its frame pacing.

#include "gui/animation/color-ease.h"

#include <cmath>

namespace gui::animation {
namespace {

using std::chrono::duration;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// The negated comparison sends NaN to zero along with zero and negative lengths. The upper bound
// lies just under the largest 64-bit count, as casting a larger double to an integer is undefined.
nanoseconds seconds_to_nanos(float seconds) {
  if (!(seconds > 0)) return nanoseconds(0);
  const double ns = static_cast<double>(seconds) * 1e9;
  if (ns >= 9.2e18) return nanoseconds::max();
  return nanoseconds(static_cast<std::int64_t>(ns));
}

}  // namespace

// Whole seconds and the remainder are converted apart: 1250 becomes 1 + 250 / 1000 = 1.25. `start`
// stays unset, so the result is idle.
ColorEase ColorEase::from_rate(std::uint64_t rate_ms, config::EasingFunction in,
                               config::EasingFunction out, Instant now) {
  const float seconds = static_cast<float>(rate_ms / 1000) +
                        static_cast<float>(rate_ms % 1000) / 1000.0f;
  return ColorEase(seconds, in, seconds, out, now);
}

std::optional<EaseValue> ColorEase::intensity(Instant now, std::uint8_t animation_fps) {
  if (!start) return std::nullopt;
  const float elapsed = duration<float>(now - *start).count();

  float value = 0;
  // With a zero in_duration this is false from the first instant, so the division by it is not
  // reached.
  bool fading_in = elapsed < in_duration;
  if (fading_in) {
    value = in_function.evaluate(elapsed / in_duration);
  } else {
    const float x = (elapsed - in_duration) / out_duration;
    // NaN (a zero-length fade-out) ends the cycle too.
    if (!(x < 1.0f)) {
      start.reset();
      return std::nullopt;
    }
    value = 1.0f - out_function.evaluate(x);
  }

  using Kind = config::EasingFunction::Kind;
  // Constant curves do not change within a phase, so the next wake can wait for its end.
  const bool constant = in_function.kind() == Kind::Constant && out_function.kind() == Kind::Constant;
  Instant next;
  if (constant || animation_fps <= 1) {
    next = *start + seconds_to_nanos(in_duration);
    if (!fading_in) next += seconds_to_nanos(out_duration);
  } else {
    // animation_fps is 2 to 255 here, so a frame lasts 500 down to 3 ms and the modulo below
    // cannot divide by zero.
    const auto frame = milliseconds(1000 / animation_fps);
    const auto elapsed_ms = static_cast<std::uint64_t>(std::ceil(elapsed * 1000.0f));
    const auto r = milliseconds(elapsed_ms % static_cast<std::uint64_t>(frame.count()));
    next = (r.count() == 0 || now - last_render < frame) ? now + frame : now + r;
  }
  // Must follow the pacing above, which compares the previous render with now.
  last_render = now;
  return EaseValue{value, next};
}

}  // namespace gui::animation
