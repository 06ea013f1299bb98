#include "window/common/frame-pacer.h"

namespace window {

void FramePacer::input(Clock::time_point now) {
  input_at_ = now;
  answers_left_ = kAnswerFrames;
}

bool FramePacer::slot_open(Clock::time_point now) const {
  return !last_frame_ || now >= *last_frame_ + interval_;
}

bool FramePacer::answering(Clock::time_point now) const {
  return answers_left_ > 0 && input_at_ && now - *input_at_ < kAnswerWindow;
}

std::optional<FramePacer::Clock::time_point> FramePacer::hold_until(Clock::time_point now) const {
  if (slot_open(now) || answering(now)) return std::nullopt;
  return *last_frame_ + interval_;
}

void FramePacer::painted(Clock::time_point now) {
  // A frame in an open slot costs no answer: the echo after it still has one.
  if (!slot_open(now) && answering(now)) --answers_left_;
  last_frame_ = now;
}

}  // namespace window
