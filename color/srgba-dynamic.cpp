// SrgbaTuple in the dynamic value tree: its text form.

#include <fmt/format.h>

#include "color/srgba.h"
#include "dynamic-value/convert.h"

namespace color {

std::expected<SrgbaTuple, dynamic_value::Error> SrgbaTuple::from_dynamic(
    const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options) {
  auto text = dynamic_value::from_dynamic<std::string>(value, options);
  // Passes the conversion error on unchanged, so a value of the wrong type is not reported as an
  // unknown colour.
  if (!text) return std::unexpected(std::move(text.error()));
  auto parsed = from_str(*text);
  if (!parsed) {
    return std::unexpected(dynamic_value::Error::message(fmt::format("unknown color name: {}", *text)));
  }
  return *parsed;
}

// For an opaque colour the text holds bytes only, so a channel of 0.5 comes back as 127 / 255.
dynamic_value::Value SrgbaTuple::to_dynamic() const { return dynamic_value::Value(to_string()); }

}  // namespace color
