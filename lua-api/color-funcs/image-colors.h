#pragma once

// The colours that represent an image (corvane.color.extract_colors_from_image):
// the image fitted into max_width x max_height, every `fuzziness`-th pixel
// counted, the distinct colours taken in order of frequency and chosen
// greedily when they lie at least `threshold` (CIEDE2000) from every colour
// chosen before, inside the lightness window and, when `min_contrast` is
// not 0, with that lightness contrast to each. When too few pass, the
// threshold is lowered by 1 down to 2. Results are kept in a process-wide
// cache of 16 entries keyed by the file name and the parameters and checked
// against the file's modification time.
//
//   auto colors = extract_colors_from_image("wall.png", ExtractColorParams{.num_colors = 4});

#include <cstdint>
#include <string>
#include <vector>

#include "color/srgba.h"
#include "dynamic-value/record-schema.h"
#include "errors/error.h"
#include "lua-support/lua-state.h"

namespace lua_api::color_funcs {

inline constexpr std::string_view kExtractColorParamsLabel =
    "color_funcs::image_colors::ExtractColorParams";

struct ExtractColorParams {
  float threshold = 50;
  float min_brightness = 0;
  float max_brightness = 90;
  std::uint64_t num_colors = 16;  // 0: as many as pass
  std::uint64_t fuzziness = 5;    // the sampling step, at least 1
  std::uint16_t max_width = 640;
  std::uint16_t max_height = 480;
  float min_contrast = 0;  // 0 switches the contrast test off

  static constexpr auto schema() {
    using dynamic_value::field;
    using P = ExtractColorParams;
    return dynamic_value::record(
        "ExtractColorParams", field("threshold", &P::threshold),
        field("min_brightness", &P::min_brightness), field("max_brightness", &P::max_brightness),
        field("num_colors", &P::num_colors), field("fuzziness", &P::fuzziness),
        field("max_width", &P::max_width), field("max_height", &P::max_height),
        field("min_contrast", &P::min_contrast));
  }
};

// The parameters from the Lua value at `index`; a failure is the conversion
// error to kExtractColorParamsLabel (the caller names the position).
errors::Result<ExtractColorParams> extract_params_from_lua(lua_State* L, int index);

// One CIE L*a*b* colour of the selection.
struct LabColor {
  float l = 0;
  float a = 0;
  float b = 0;
};

// One selection pass: appends to `chosen` the candidates, in order, that
// pass the brightness window, the distance and the contrast tests against
// everything chosen so far; stops when `num_colors` (when not 0) are chosen.
void select_colors(const std::vector<LabColor>& candidates, std::vector<LabColor>& chosen,
                   std::uint64_t num_colors, float threshold, float min_brightness,
                   float max_brightness, float min_contrast);

errors::Result<std::vector<color::SrgbaTuple>> extract_colors_from_image(
    const std::string& file_name, const ExtractColorParams& params);

}  // namespace lua_api::color_funcs
