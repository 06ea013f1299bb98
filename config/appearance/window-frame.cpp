/*
 * Converts the title button colour between its configured value, its written value and its debug
 * text. An empty `custom_` stands for Auto throughout, and kNames supplies the same variant names
 * to reading, writing and debugging.
 */
#include "config/appearance/window-frame.h"

#include "dynamic-value/convert.h"
#include "dynamic-value/enumeration.h"

namespace config {

namespace {

constexpr std::string_view kTypeName = "IntegratedTitleButtonColor";
constexpr std::string_view kNames[] = {"Auto", "Custom"};
// Parallel to kNames: Auto carries no data, Custom carries a colour.
constexpr bool kHasData[] = {false, true};

// Folds only ASCII capitals, so "AUTO" and "Auto" match while " auto" already fails on length.
bool is_auto_text(std::string_view text) {
  constexpr std::string_view kAuto = "auto";
  if (text.size() != kAuto.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kAuto[i]) return false;
  }
  return true;
}

}  // namespace

std::expected<IntegratedTitleButtonColor, dynamic_value::Error>
IntegratedTitleButtonColor::from_dynamic(const dynamic_value::Value& value,
                                         const dynamic_value::ConversionOptions& options) {
  // The written form of Custom, so that a written value reads back.
  if (value.as_object()) {
    auto variant = dynamic_value::read_enum_variant(value, kTypeName, kNames, kHasData);
    if (!variant) return std::unexpected(std::move(variant.error()));
    auto color = variant->payload_as<RgbaColor>(options);
    if (!color) return std::unexpected(std::move(color.error()));
    return custom(*color);
  }
  auto text = dynamic_value::from_dynamic<std::string>(value, options);
  if (!text) return std::unexpected(std::move(text.error()));
  // Tested before the colour parser, so "auto" is never tried as a colour. The "Auto" that
  // to_dynamic writes also comes back through here.
  if (is_auto_text(*text)) return IntegratedTitleButtonColor();
  auto color = RgbaColor::parse(*text);
  // The parser has its own error type, so its error is wrapped as a dynamic value message.
  if (!color) return std::unexpected(dynamic_value::Error::message(std::move(color.error())));
  return custom(*color);
}

dynamic_value::Value IntegratedTitleButtonColor::to_dynamic() const {
  if (!custom_) return dynamic_value::enum_variant_to_dynamic(kNames[0]);
  return dynamic_value::enum_variant_to_dynamic(kNames[1], custom_->to_dynamic());
}

void IntegratedTitleButtonColor::debug(dynamic_value::DebugWriter& writer) const {
  if (!custom_) {
    writer.text(kNames[0]);
  } else {
    writer.tuple(kNames[1], *custom_);
  }
}

}  // namespace config
