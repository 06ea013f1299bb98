/*
 * Converts split requests and the size of the new pane to and from dynamic values, and writes
 * their debug text. SplitSize is an enum variant with a number, matched through a name table, and
 * SplitPane is a record driven by its field table, whose command field is a SpawnCommand. That
 * nesting is why a failed SplitPane conversion also passes through the environment redaction.
 */
#include "config/actions/split-pane.h"

#include "config/actions/redaction.h"
#include "dynamic-value/record-schema.h"

namespace config {
namespace {

// Indexed by SplitSize::Kind, so the order must match the enum.
constexpr std::string_view kSizeNames[] = {"Cells", "Percent"};

}  // namespace

std::expected<SplitSize, dynamic_value::Error> SplitSize::from_dynamic(
    const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options) {
  // Both variants carry a number, so the bare names are refused.
  static constexpr bool kHasData[] = {true, true};
  auto variant = dynamic_value::read_enum_variant(value, "SplitSize", kSizeNames, kHasData);
  if (!variant) return std::unexpected(std::move(variant.error()));
  // Cells takes a full-width count, while Percent below is read as an 8-bit number. Each kind
  // therefore applies its own range before the value is stored in the shared amount field.
  if (static_cast<Kind>(variant->index) == Kind::Cells) {
    auto n = dynamic_value::usize_from_dynamic(*variant->payload, options);
    if (!n) return std::unexpected(std::move(n.error()));
    return cells(*n);
  }
  auto p = variant->payload_as<std::uint8_t>(options);
  if (!p) return std::unexpected(std::move(p.error()));
  return percent(*p);
}

dynamic_value::Value SplitSize::to_dynamic() const {
  return dynamic_value::enum_variant_to_dynamic(kSizeNames[static_cast<std::size_t>(kind)],
                                                dynamic_value::Value(amount));
}

void SplitSize::debug(dynamic_value::DebugWriter& writer) const {
  writer.tuple(kSizeNames[static_cast<std::size_t>(kind)], amount);
}

std::expected<SplitPane, dynamic_value::Error> SplitPane::from_dynamic(
    const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options) {
  static constexpr auto kFields = fields();
  auto split = dynamic_value::read_record(kFields, value, options);
  // The environment sits one level down, under command, and is still found because the redaction
  // searches the whole input for its key.
  if (!split) return std::unexpected(redact_environment_in_error(split.error(), value));
  return split;
}

dynamic_value::Value SplitPane::to_dynamic() const {
  static constexpr auto kFields = fields();
  return dynamic_value::write_record(kFields, *this);
}

// The command is printed as one of the fields, so whoever logs a split needs a RedactSecrets scope
// around this call to hide environment values.
void SplitPane::debug(dynamic_value::DebugWriter& writer) const {
  static constexpr auto kFields = fields();
  dynamic_value::write_record_debug(kFields, *this, writer);
}

}  // namespace config
