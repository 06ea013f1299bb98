#include "escape-parser/ansi-colors/ansi-color.h"

namespace escape_parser {

std::string_view ansi_color_name(AnsiColor color) { return dynamic_value::enum_name(color); }

std::expected<AnsiColor, dynamic_value::Error> ansi_color_from_dynamic(
    const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options) {
  return dynamic_value::FromDynamic<AnsiColor>::from_dynamic(value, options);
}

dynamic_value::Value ansi_color_to_dynamic(AnsiColor color) {
  return dynamic_value::ToDynamic<AnsiColor>::to_dynamic(color);
}

}  // namespace escape_parser
