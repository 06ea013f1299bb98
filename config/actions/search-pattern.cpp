/*
 * Converts a search pattern between its dynamic-value form and the Pattern struct, and writes its
 * debug text. All three methods go through two tables indexed by the numeric value of
 * Pattern::Kind: reading turns a matched index into a kind, writing and debugging turn the kind
 * back into a name.
 */
#include "config/actions/search-pattern.h"

#include "dynamic-value/enumeration.h"

namespace config {
namespace {

// Must keep the order of Pattern::Kind, since indexes are cast both ways without a check. Index 3,
// for example, is both "Regex" and Kind::Regex.
constexpr std::string_view kPatternNames[] = {"CaseSensitiveString", "CaseInSensitiveString",
                                              "CaseSmartString", "Regex",
                                              "CurrentSelectionOrEmptyString"};
// Parallel to the names: true means the variant must carry a text, so a bare "Regex" is refused.
constexpr bool kPatternHasData[] = {true, true, true, true, false};

}  // namespace

std::expected<Pattern, dynamic_value::Error> Pattern::from_dynamic(
    const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options) {
  auto variant = dynamic_value::read_enum_variant(value, "Pattern", kPatternNames, kPatternHasData);
  if (!variant) return std::unexpected(std::move(variant.error()));
  Pattern out{static_cast<Kind>(variant->index), {}};
  // Without a payload the text stays empty, which keeps the defaulted equality meaningful for
  // CurrentSelectionOrEmptyString.
  if (variant->has_payload()) {
    auto text = variant->payload_as<std::string>(options);
    if (!text) return std::unexpected(std::move(text.error()));
    out.text = std::move(*text);
  }
  return out;
}

dynamic_value::Value Pattern::to_dynamic() const {
  const std::string_view name = kPatternNames[static_cast<std::size_t>(kind)];
  if (kind == Kind::CurrentSelectionOrEmptyString) {
    return dynamic_value::enum_variant_to_dynamic(name);
  }
  return dynamic_value::enum_variant_to_dynamic(name, dynamic_value::Value(text));
}

void Pattern::debug(dynamic_value::DebugWriter& writer) const {
  const std::string_view name = kPatternNames[static_cast<std::size_t>(kind)];
  if (kind == Kind::CurrentSelectionOrEmptyString) {
    writer.text(name);
  } else {
    writer.tuple(name, text);
  }
}

}  // namespace config
