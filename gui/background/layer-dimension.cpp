/*
 * Floors in double before the saturating cast, so 10.9 gives 10, while -0.5 becomes -1 and then 0.
 */
#include "gui/background/layer-dimension.h"

#include <cmath>

#include "gui/render/saturating-cast.h"

namespace gui::background {

std::uint32_t dimension_pixels(const config::Dimension& dimension, const config::DimensionContext& context) {
  return render::saturating_cast<std::uint32_t>(
      std::floor(static_cast<double>(dimension.evaluate_as_pixels(context))));
}

}  // namespace gui::background
