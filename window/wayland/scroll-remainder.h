#pragma once

// Wayland scrolls in surface units with fractions; the GUI wants whole wheel
// steps. Each axis keeps what a step did not use, so that slow scrolling
// adds up instead of being lost, and forgets it when the direction turns.

#include <cstdint>

namespace window::wayland {

class ScrollRemainder {
 public:
  // The whole steps of `amount` × `factor` plus the remainder, as the wheel
  // step of the window event (negated: scrolling down is a negative step),
  // clamped to 16 bits. 0 when no whole step is reached yet.
  std::int16_t add(double amount, double factor);
  double remainder() const { return remainder_; }

 private:
  double remainder_ = 0;
};

}  // namespace window::wayland
