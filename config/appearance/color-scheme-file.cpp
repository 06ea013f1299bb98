#include "config/appearance/color-scheme-file.h"

#include <fmt/format.h>

#include "config/appearance/scheme-layout-reader.h"
#include "config/appearance/toml-from-dynamic.h"
#include "dynamic-value/convert.h"
#include "startup-env/toml-to-dynamic.h"

namespace config {

namespace {

errors::Result<dynamic_value::Value> read_toml(std::string_view text) {
  if (auto value = read_scheme_layout(text)) return std::move(*value);
  toml::table document;
  try {
    document = toml::parse(text);
  } catch (const toml::parse_error& error) {
    const toml::source_position where = error.source().begin;
    return errors::failf("{} (line {}, column {})", error.description(), where.line, where.column);
  }
  return startup_env::toml_value_to_dynamic(document);
}

}  // namespace

errors::Result<ColorSchemeFile> ColorSchemeFile::from_toml_str(std::string_view text) {
  auto read = read_toml(text);
  if (!read) return std::unexpected(std::move(read.error()));
  const dynamic_value::Value value = std::move(*read);
  const dynamic_value::ConversionOptions options{dynamic_value::FieldPolicy::Warn,
                                                 dynamic_value::FieldPolicy::Warn};
  auto scheme = dynamic_value::from_dynamic<ColorSchemeFile>(value, options);
  if (!scheme) return errors::fail(scheme.error().to_string());
  if (!scheme->colors.ansi) return errors::fail("scheme is missing ANSI colors");
  return std::move(*scheme);
}

errors::Result<toml::table> ColorSchemeFile::to_toml() const {
  auto node = toml_value_from_dynamic(dynamic_value::to_dynamic(*this));
  if (!node) return std::unexpected(std::move(node.error()));
  // A record is written as an Object, so the node is a table.
  return std::move(*(*node)->as_table());
}

}  // namespace config
