#include "config/types/option-enums.h"

#include <fmt/format.h>

#include "dynamic-value/convert.h"
#include "dynamic-value/debug-text.h"

namespace dynamic_value {

namespace {
constexpr std::string_view kBoldBrightenNames[] = {"No", "BrightAndBold", "BrightOnly"};
}  // namespace

std::expected<config::BoldBrightenMode, Error> FromDynamic<config::BoldBrightenMode>::from_dynamic(
    const Value& value, const ConversionOptions& options) {
  using config::BoldBrightenMode;
  auto text = FromDynamic<std::string>::from_dynamic(value, options);
  if (text) {
    for (std::size_t i = 0; i < std::size(kBoldBrightenNames); ++i) {
      if (*text == kBoldBrightenNames[i]) return static_cast<BoldBrightenMode>(i);
    }
    return std::unexpected(Error::messagef(
        "`{}` is not valid, use one of `No`, `BrightAndBold` or `BrightOnly`", *text));
  }
  auto flag = FromDynamic<bool>::from_dynamic(value, options);
  if (flag) return *flag ? BoldBrightenMode::BrightAndBold : BoldBrightenMode::No;
  // Neither: the text conversion's error tells what was expected.
  return std::unexpected(std::move(text.error()));
}

Value ToDynamic<config::BoldBrightenMode>::to_dynamic(config::BoldBrightenMode mode) {
  return Value(kBoldBrightenNames[static_cast<std::size_t>(mode)]);
}

void DebugText<config::BoldBrightenMode>::write(DebugWriter& writer,
                                                config::BoldBrightenMode mode) {
  writer.text(kBoldBrightenNames[static_cast<std::size_t>(mode)]);
}

}  // namespace dynamic_value
