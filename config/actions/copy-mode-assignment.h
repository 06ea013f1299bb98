#pragma once

// The actions of copy mode, the argument of the CopyMode key assignment:
// cursor movements, selection modes, search steps and jumps. Unit variants
// are configured by name ("MoveLeft"), the others as a one-key table
// ({MoveByPage = 0.5}, {JumpForward = {prev_char = true}}).

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

#include "cell/attribute-enums.h"
#include "config/actions/clipboard-args.h"
#include "dynamic-value/convert.h"
#include "dynamic-value/debug-text.h"
#include "dynamic-value/error.h"
#include "dynamic-value/value.h"

namespace config {

class CopyModeAssignment {
 public:
  enum class Kind : std::uint8_t {
    MoveToViewportBottom,
    MoveToViewportTop,
    MoveToViewportMiddle,
    MoveToScrollbackTop,
    MoveToScrollbackBottom,
    SetSelectionMode,  // optional SelectionMode
    ClearSelectionMode,
    MoveToStartOfLineContent,
    MoveToEndOfLineContent,
    MoveToStartOfLine,
    MoveToStartOfNextLine,
    MoveToSelectionOtherEnd,
    MoveToSelectionOtherEndHoriz,
    MoveBackwardWord,
    MoveForwardWord,
    MoveForwardWordEnd,
    MoveRight,
    MoveLeft,
    MoveUp,
    MoveDown,
    MoveByPage,  // pages, never NaN
    PageUp,
    PageDown,
    Close,
    PriorMatch,
    NextMatch,
    PriorMatchPage,
    NextMatchPage,
    CycleMatchType,
    ClearPattern,
    EditPattern,
    AcceptPattern,
    MoveBackwardSemanticZone,
    MoveForwardSemanticZone,
    MoveBackwardZoneOfType,  // SemanticType
    MoveForwardZoneOfType,   // SemanticType
    JumpForward,             // Jump
    JumpBackward,            // Jump
    JumpAgain,
    JumpReverse,
  };
  static constexpr std::size_t kKindCount = 40;

  // The argument of JumpForward and JumpBackward.
  struct Jump {
    bool prev_char = false;
    friend bool operator==(const Jump&, const Jump&) = default;
  };

  // A unit variant.
  CopyModeAssignment(Kind kind = Kind::Close);  // NOLINT: implicit on purpose
  static CopyModeAssignment set_selection_mode(std::optional<SelectionMode> mode);
  static CopyModeAssignment move_by_page(dynamic_value::NotNan pages);
  static CopyModeAssignment zone_of_type(Kind kind, cell::SemanticType type);
  static CopyModeAssignment jump(Kind kind, Jump jump);

  Kind kind() const { return kind_; }
  const std::optional<SelectionMode>* selection_mode() const {
    return std::get_if<std::optional<SelectionMode>>(&payload_);
  }
  const dynamic_value::NotNan* pages() const {
    return std::get_if<dynamic_value::NotNan>(&payload_);
  }
  const cell::SemanticType* zone_type() const { return std::get_if<cell::SemanticType>(&payload_); }
  const Jump* jump_args() const { return std::get_if<Jump>(&payload_); }

  // The 40 variant names in declaration order.
  static std::span<const std::string_view> variant_names();

  static std::expected<CopyModeAssignment, dynamic_value::Error> from_dynamic(
      const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options);
  dynamic_value::Value to_dynamic() const;
  // MoveLeft, SetSelectionMode(Some(Word)), MoveByPage(0.5),
  // JumpForward { prev_char: true }
  void debug(dynamic_value::DebugWriter& writer) const;

  friend bool operator==(const CopyModeAssignment&, const CopyModeAssignment&) = default;

 private:
  using Payload = std::variant<std::monostate, std::optional<SelectionMode>, dynamic_value::NotNan,
                               cell::SemanticType, Jump>;
  CopyModeAssignment(Kind kind, Payload payload) : kind_(kind), payload_(std::move(payload)) {}

  Kind kind_;
  Payload payload_;
};

}  // namespace config
