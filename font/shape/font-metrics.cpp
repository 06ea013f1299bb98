// Texts of font metrics and presentations.

#include "font/shape/font-metrics.h"

#include <fmt/format.h>

namespace font::shape {
namespace {

// Writes font metrics out as one line of text, with an absent cap height shown as None and a
// present one as, say, Some(0.7).
std::string optional_text(const std::optional<double>& value) {
  return value ? fmt::format("Some({})", *value) : "None";
}

}  // namespace

std::string_view to_string(cell::Presentation presentation) {
  return presentation == cell::Presentation::Emoji ? "Emoji" : "Text";
}

std::string FontMetrics::to_string() const {
  // Doubled braces print as single ones. Arguments match placeholders by position, so a new field
  // must be added at the same place in both. The qualified call is needed because the member
  // function hides the free one.
  return fmt::format(
      "FontMetrics {{ cell_width: {}, cell_height: {}, descender: {}, underline_thickness: {}, "
      "underline_position: {}, cap_height_ratio: {}, cap_height: {}, is_scaled: {}, "
      "presentation: {}, force_y_adjust: {} }}",
      cell_width, cell_height, descender, underline_thickness, underline_position,
      optional_text(cap_height_ratio), optional_text(cap_height), is_scaled,
      shape::to_string(presentation), force_y_adjust);
}

}  // namespace font::shape
