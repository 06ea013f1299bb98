#include "window/wayland/scroll-remainder.h"

#include <algorithm>
#include <cmath>

namespace window::wayland {

std::int16_t ScrollRemainder::add(double amount, double factor) {
  // Signs of zeros count; a NaN on either side starts over.
  if (std::isnan(amount) || std::isnan(remainder_) ||
      std::signbit(amount) != std::signbit(remainder_)) {
    remainder_ = 0;
  }
  const double total = amount * factor + remainder_;
  if (std::isnan(total)) {
    remainder_ = 0;
    return 0;
  }
  const double whole = std::trunc(total);
  remainder_ = total - whole;
  if (whole == 0) return 0;
  return static_cast<std::int16_t>(std::clamp(-whole, -32768.0, 32767.0));
}

}  // namespace window::wayland
