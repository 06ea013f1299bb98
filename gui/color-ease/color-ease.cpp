#include "gui/color-ease/color-ease.h"

#include <algorithm>
#include <cmath>

#include "gui/render/saturating-cast.h"

namespace gui::color_ease {

namespace {

std::chrono::nanoseconds seconds_to_nanos(double seconds) {
  return std::chrono::nanoseconds(render::saturating_cast<std::int64_t>(seconds * 1e9));
}

// About 34.8 years: longer than any session, and two such phases after any
// start still fit the clock, whose nanoseconds end after 292 years.
constexpr std::uint64_t kMaxRateMs = std::uint64_t{1} << 40;

}  // namespace

ColorEase ColorEase::from_rate(std::uint64_t rate_ms, config::EasingFunction in,
                               config::EasingFunction out, Instant now) {
  const float seconds = static_cast<float>(std::min(rate_ms, kMaxRateMs)) / 1000.0f;
  return ColorEase{seconds, seconds, in, out, std::nullopt, now, true};
}

std::optional<EaseStep> ColorEase::intensity(Instant now, std::uint8_t animation_fps) {
  if (!start) return std::nullopt;
  const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(now - *start);
  const float elapsed = static_cast<float>(since.count() / 1'000'000'000) +
                        static_cast<float>(since.count() % 1'000'000'000) / 1e9f;

  using Kind = config::EasingFunction::Kind;
  const std::uint8_t fps = animation_fps == 0 ? 1 : animation_fps;
  const bool at_frame_rate =
      !(in_function.kind() == Kind::Constant && out_function.kind() == Kind::Constant) && fps != 1;
  const bool sample_at_ticks = at_frame_rate && at_ticks;
  // The curves are read at the nearest tick of the frame rate, not at the
  // moment the frame happens to be made: every cycle then shows the same
  // few values, and a frame seen before can be sent again as it was drawn.
  const float sampled =
      sample_at_ticks ? std::round(elapsed * static_cast<float>(fps)) / static_cast<float>(fps) : elapsed;
  const auto unit = [](float x) { return std::clamp(x, 0.0f, 1.0f); };

  float value;
  bool fading_in = elapsed < in_duration;
  if (fading_in) {
    value = in_function.evaluate(unit(sampled / in_duration));
  } else {
    const float x = (elapsed - in_duration) / out_duration;
    if (!(x < 1.0f)) {
      start.reset();
      return std::nullopt;
    }
    value = 1.0f - out_function.evaluate(unit((sampled - in_duration) / out_duration));
  }

  Instant next;
  if (!at_frame_rate) {
    next = *start + seconds_to_nanos(in_duration);
    if (!fading_in) next += seconds_to_nanos(out_duration);
  } else {
    const std::uint64_t frame_ms = 1000 / fps;
    const auto elapsed_ms = static_cast<std::uint64_t>(std::ceil(elapsed * 1000.0f));
    const std::uint64_t r = elapsed_ms % frame_ms;
    const bool recent = now - last_render < std::chrono::milliseconds(frame_ms);
    // The rest of this frame: the next one falls on the next tick, so a
    // running animation makes `animation_fps` frames a second, not more.
    next = now + std::chrono::milliseconds(r == 0 || recent ? frame_ms : frame_ms - r);
  }
  last_render = now;
  return EaseStep{value, next};
}

}  // namespace gui::color_ease
