#include "config/actions/copy-mode-assignment.h"

#include <array>

#include "dynamic-value/enumeration.h"
#include "dynamic-value/record-schema.h"

namespace config {
namespace {

using CopyKind = CopyModeAssignment::Kind;

constexpr std::array<std::string_view, CopyModeAssignment::kKindCount> kCopyModeNames{
    "MoveToViewportBottom",
    "MoveToViewportTop",
    "MoveToViewportMiddle",
    "MoveToScrollbackTop",
    "MoveToScrollbackBottom",
    "SetSelectionMode",
    "ClearSelectionMode",
    "MoveToStartOfLineContent",
    "MoveToEndOfLineContent",
    "MoveToStartOfLine",
    "MoveToStartOfNextLine",
    "MoveToSelectionOtherEnd",
    "MoveToSelectionOtherEndHoriz",
    "MoveBackwardWord",
    "MoveForwardWord",
    "MoveForwardWordEnd",
    "MoveRight",
    "MoveLeft",
    "MoveUp",
    "MoveDown",
    "MoveByPage",
    "PageUp",
    "PageDown",
    "Close",
    "PriorMatch",
    "NextMatch",
    "PriorMatchPage",
    "NextMatchPage",
    "CycleMatchType",
    "ClearPattern",
    "EditPattern",
    "AcceptPattern",
    "MoveBackwardSemanticZone",
    "MoveForwardSemanticZone",
    "MoveBackwardZoneOfType",
    "MoveForwardZoneOfType",
    "JumpForward",
    "JumpBackward",
    "JumpAgain",
    "JumpReverse"};
static_assert(static_cast<std::size_t>(CopyKind::JumpReverse) + 1 ==
              CopyModeAssignment::kKindCount);

constexpr std::array<bool, CopyModeAssignment::kKindCount> kCopyModeHasData = [] {
  std::array<bool, CopyModeAssignment::kKindCount> has{};
  for (CopyKind k :
       {CopyKind::SetSelectionMode, CopyKind::MoveByPage, CopyKind::MoveBackwardZoneOfType,
        CopyKind::MoveForwardZoneOfType, CopyKind::JumpForward, CopyKind::JumpBackward}) {
    has[static_cast<std::size_t>(k)] = true;
  }
  return has;
}();

constexpr auto kJumpFields = dynamic_value::record(
    "Jump", dynamic_value::field("prev_char", &CopyModeAssignment::Jump::prev_char).required());

std::string_view copy_mode_name(CopyKind kind) {
  return kCopyModeNames[static_cast<std::size_t>(kind)];
}

}  // namespace

CopyModeAssignment::CopyModeAssignment(Kind kind) : kind_(kind) {}

CopyModeAssignment CopyModeAssignment::set_selection_mode(std::optional<SelectionMode> mode) {
  return CopyModeAssignment(Kind::SetSelectionMode, Payload(mode));
}
CopyModeAssignment CopyModeAssignment::move_by_page(dynamic_value::NotNan pages) {
  return CopyModeAssignment(Kind::MoveByPage, Payload(pages));
}
CopyModeAssignment CopyModeAssignment::zone_of_type(Kind kind, cell::SemanticType type) {
  return CopyModeAssignment(kind, Payload(type));
}
CopyModeAssignment CopyModeAssignment::jump(Kind kind, Jump jump) {
  return CopyModeAssignment(kind, Payload(jump));
}

std::span<const std::string_view> CopyModeAssignment::variant_names() { return kCopyModeNames; }

std::expected<CopyModeAssignment, dynamic_value::Error> CopyModeAssignment::from_dynamic(
    const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options) {
  auto variant = dynamic_value::read_enum_variant(value, "CopyModeAssignment", kCopyModeNames,
                                                  kCopyModeHasData);
  if (!variant) return std::unexpected(std::move(variant.error()));
  const auto kind = static_cast<Kind>(variant->index);
  switch (kind) {
    case Kind::SetSelectionMode: {
      auto mode = variant->payload_as<std::optional<SelectionMode>>(options);
      if (!mode) return std::unexpected(std::move(mode.error()));
      return set_selection_mode(*mode);
    }
    case Kind::MoveByPage: {
      auto pages = variant->payload_as<dynamic_value::NotNan>(options);
      if (!pages) return std::unexpected(std::move(pages.error()));
      return move_by_page(*pages);
    }
    case Kind::MoveBackwardZoneOfType:
    case Kind::MoveForwardZoneOfType: {
      auto type = variant->payload_as<cell::SemanticType>(options);
      if (!type) return std::unexpected(std::move(type.error()));
      return zone_of_type(kind, *type);
    }
    case Kind::JumpForward:
    case Kind::JumpBackward: {
      auto args = dynamic_value::read_variant_fields(kJumpFields, *variant->payload, variant->name,
                                                     options);
      if (!args) return std::unexpected(std::move(args.error()));
      return jump(kind, *args);
    }
    default:
      return CopyModeAssignment(kind);
  }
}

dynamic_value::Value CopyModeAssignment::to_dynamic() const {
  const std::string_view name = copy_mode_name(kind_);
  return std::visit(
      [&](const auto& payload) -> dynamic_value::Value {
        using P = std::decay_t<decltype(payload)>;
        if constexpr (std::is_same_v<P, std::monostate>) {
          return dynamic_value::enum_variant_to_dynamic(name);
        } else if constexpr (std::is_same_v<P, Jump>) {
          return dynamic_value::enum_variant_to_dynamic(
              name, dynamic_value::write_record(kJumpFields, payload));
        } else {
          return dynamic_value::enum_variant_to_dynamic(name, dynamic_value::to_dynamic(payload));
        }
      },
      payload_);
}

void CopyModeAssignment::debug(dynamic_value::DebugWriter& writer) const {
  const std::string_view name = copy_mode_name(kind_);
  std::visit(
      [&](const auto& payload) {
        using P = std::decay_t<decltype(payload)>;
        if constexpr (std::is_same_v<P, std::monostate>) {
          writer.text(name);
        } else if constexpr (std::is_same_v<P, Jump>) {
          dynamic_value::write_record_debug(kJumpFields, payload, writer, name);
        } else {
          writer.tuple(name, payload);
        }
      },
      payload_);
}

}  // namespace config
