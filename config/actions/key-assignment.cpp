/*
 * Turns configuration values into actions and back through compile-time tables. Reading finds the
 * variant's name in kNames, takes its position as the Kind, goes from there through kArgument to a
 * payload alternative, and through kConverters to the function that reads that alternative.
 * Writing and debug output go the opposite way: they visit the payload and label it with the
 * kind's name. The tables by kind share the order of the Kind enumeration, and the constructors
 * assert that a payload holds the alternative which kArgument gives for its kind.
 */
#include "config/actions/key-assignment.h"

#include <array>
#include <cassert>
#include <type_traits>
#include <utility>

#include "config/actions/redaction.h"
#include "dynamic-value/enumeration.h"
#include "dynamic-value/record-schema.h"

namespace config {
namespace {

using K = KeyAssignment::Kind;
using Payload = KeyAssignment::Payload;
using dynamic_value::ConversionOptions;
using dynamic_value::Error;
using dynamic_value::Value;

// Indexed by the Kind value: ActivateTab is 15 and its name stands at position 15. A new kind goes
// to the same place in both lists, since a name out of step would make from_dynamic build another
// action than the one written. A list that is too short still compiles and leaves empty names at
// the end.
constexpr std::array<std::string_view, KeyAssignment::kKindCount> kNames{
    "SpawnTab",
    "SpawnWindow",
    "ToggleFullScreen",
    "ToggleAlwaysOnTop",
    "ToggleAlwaysOnBottom",
    "SetWindowLevel",
    "CopyTo",
    "CopyTextTo",
    "PasteFrom",
    "ActivateTabRelative",
    "ActivateTabRelativeNoWrap",
    "IncreaseFontSize",
    "DecreaseFontSize",
    "ResetFontSize",
    "ResetFontAndWindowSize",
    "ActivateTab",
    "ActivateLastTab",
    "SendString",
    "SendKey",
    "Nop",
    "DisableDefaultAssignment",
    "Hide",
    "Show",
    "CloseCurrentTab",
    "ReloadConfiguration",
    "MoveTabRelative",
    "MoveTab",
    "ScrollByPage",
    "ScrollByLine",
    "ScrollByCurrentEventWheelDelta",
    "ScrollToPrompt",
    "ScrollToTop",
    "ScrollToBottom",
    "ShowTabNavigator",
    "ShowDebugOverlay",
    "HideApplication",
    "QuitApplication",
    "SpawnCommandInNewTab",
    "SpawnCommandInNewWindow",
    "SplitHorizontal",
    "SplitVertical",
    "ShowLauncher",
    "ShowLauncherArgs",
    "ClearScrollback",
    "Search",
    "ActivateCopyMode",
    "SelectTextAtMouseCursor",
    "ExtendSelectionToMouseCursor",
    "OpenLinkAtMouseCursor",
    "ClearSelection",
    "CompleteSelection",
    "CompleteSelectionOrOpenLinkAtMouseCursor",
    "StartWindowDrag",
    "AdjustPaneSize",
    "ActivatePaneDirection",
    "ActivatePaneByIndex",
    "TogglePaneZoomState",
    "SetPaneZoomState",
    "CloseCurrentPane",
    "EmitEvent",
    "QuickSelect",
    "QuickSelectArgs",
    "Multiple",
    "SwitchToWorkspace",
    "SwitchWorkspaceRelative",
    "ActivateKeyTable",
    "PopKeyTable",
    "ClearKeyTableStack",
    "DetachDomain",
    "AttachDomain",
    "CopyMode",
    "RotatePanes",
    "SplitPane",
    "PaneSelect",
    "CharSelect",
    "ResetTerminal",
    "OpenUri",
    "ActivateCommandPalette",
    "ActivateWindow",
    "ActivateWindowRelative",
    "ActivateWindowRelativeNoWrap",
    "PromptInputLine",
    "InputSelector",
    "Confirmation"};
// Ties the count to the last enumerator: a kind inserted before Confirmation without raising
// kKindCount stops the build.
static_assert(static_cast<std::size_t>(K::Confirmation) + 1 == KeyAssignment::kKindCount);

// Finds the index of T in Payload by trying one alternative after the other: for std::int64_t it
// passes std::monostate and std::string and returns 2. A type that Payload lacks runs to the end
// and meets the static_assert.
template <class T, std::size_t I = 0>
constexpr std::size_t alternative() {
  static_assert(I < std::variant_size_v<Payload>, "not an argument type");
  if constexpr (std::is_same_v<std::variant_alternative_t<I, Payload>, T>) {
    return I;
  } else {
    return alternative<T, I + 1>();
  }
}

// The payload alternative of each kind; 0 for the kinds without argument.
constexpr std::array<std::size_t, KeyAssignment::kKindCount> kArgument = [] {
  // Zero-filled, so a kind with no set call below stays at alternative 0, std::monostate, and
  // counts as one without argument.
  std::array<std::size_t, KeyAssignment::kKindCount> a{};
  auto set = [&a](K kind, std::size_t alt) { a[static_cast<std::size_t>(kind)] = alt; };
  constexpr std::size_t kText = alternative<std::string>();
  constexpr std::size_t kSigned = alternative<std::int64_t>();
  constexpr std::size_t kUnsigned = alternative<std::uint64_t>();
  constexpr std::size_t kSpawn = alternative<SpawnCommand>();
  constexpr std::size_t kDomain = alternative<SpawnTabDomain>();
  constexpr std::size_t kCopyTo = alternative<ClipboardCopyDestination>();
  constexpr std::size_t kSelection = alternative<SelectionMode>();
  set(K::SpawnTab, kDomain);
  set(K::SetWindowLevel, alternative<WindowLevel>());
  set(K::CopyTo, kCopyTo);
  set(K::CopyTextTo, alternative<CopyTextTo>());
  set(K::PasteFrom, alternative<ClipboardPasteSource>());
  set(K::ActivateTabRelative, kSigned);
  set(K::ActivateTabRelativeNoWrap, kSigned);
  set(K::ActivateTab, kSigned);
  set(K::SendString, kText);
  set(K::SendKey, alternative<KeyNoAction>());
  set(K::CloseCurrentTab, alternative<CloseCurrentTab>());
  set(K::MoveTabRelative, kSigned);
  set(K::MoveTab, kUnsigned);
  set(K::ScrollByPage, alternative<dynamic_value::NotNan>());
  set(K::ScrollByLine, kSigned);
  set(K::ScrollToPrompt, kSigned);
  set(K::SpawnCommandInNewTab, kSpawn);
  set(K::SpawnCommandInNewWindow, kSpawn);
  set(K::SplitHorizontal, kSpawn);
  set(K::SplitVertical, kSpawn);
  set(K::ShowLauncherArgs, alternative<LauncherActionArgs>());
  set(K::ClearScrollback, alternative<ScrollbackEraseMode>());
  set(K::Search, alternative<Pattern>());
  set(K::SelectTextAtMouseCursor, kSelection);
  set(K::ExtendSelectionToMouseCursor, kSelection);
  set(K::CompleteSelection, kCopyTo);
  set(K::CompleteSelectionOrOpenLinkAtMouseCursor, kCopyTo);
  set(K::AdjustPaneSize, alternative<PaneSizeAdjustment>());
  set(K::ActivatePaneDirection, alternative<PaneDirection>());
  set(K::ActivatePaneByIndex, kUnsigned);
  set(K::SetPaneZoomState, alternative<bool>());
  set(K::CloseCurrentPane, alternative<CloseCurrentPane>());
  set(K::EmitEvent, kText);
  set(K::QuickSelectArgs, alternative<QuickSelectArguments>());
  set(K::Multiple, alternative<std::vector<KeyAssignment>>());
  set(K::SwitchToWorkspace, alternative<SwitchToWorkspace>());
  set(K::SwitchWorkspaceRelative, kSigned);
  set(K::ActivateKeyTable, alternative<ActivateKeyTable>());
  set(K::DetachDomain, kDomain);
  set(K::AttachDomain, kText);
  set(K::CopyMode, alternative<CopyModeAssignment>());
  set(K::RotatePanes, alternative<RotationDirection>());
  set(K::SplitPane, alternative<SplitPane>());
  set(K::PaneSelect, alternative<PaneSelectArguments>());
  set(K::CharSelect, alternative<CharSelectArguments>());
  set(K::OpenUri, kText);
  set(K::ActivateWindow, kUnsigned);
  set(K::ActivateWindowRelative, kSigned);
  set(K::ActivateWindowRelativeNoWrap, kSigned);
  set(K::PromptInputLine, alternative<PromptInputLine>());
  set(K::InputSelector, alternative<InputSelector>());
  set(K::Confirmation, alternative<Confirmation>());
  return a;
}();

// Derived from kArgument, so the two cannot disagree: ActivateTab has alternative 2 and gives
// true, Nop has 0 and gives false.
constexpr std::array<bool, KeyAssignment::kKindCount> kHasArgument = [] {
  std::array<bool, KeyAssignment::kKindCount> has{};
  for (std::size_t i = 0; i < has.size(); ++i) has[i] = kArgument[i] != 0;
  return has;
}();
// A new kind with an argument takes both a set call above and one more here. A lost set call
// lowers the count to 51 and stops the build.
static_assert([] {
  std::size_t with = 0;
  for (bool b : kHasArgument) with += b ? 1 : 0;
  return with == 52;
}());

// The records of one variant each: read as the variant's named fields
// (unknown keys ignored, failures reported under the variant's name).
template <class T>
inline constexpr bool kIsVariantRecord =
    std::is_same_v<T, CopyTextTo> || std::is_same_v<T, CloseCurrentTab> ||
    std::is_same_v<T, CloseCurrentPane> || std::is_same_v<T, SwitchToWorkspace> ||
    std::is_same_v<T, ActivateKeyTable>;

template <std::size_t I>
std::expected<Payload, Error> convert_argument(const dynamic_value::EnumVariant& variant,
                                               const ConversionOptions& options) {
  using T = std::variant_alternative_t<I, Payload>;
  if constexpr (I == 0) {
    return Payload();
  } else if constexpr (kIsVariantRecord<T>) {
    auto record = dynamic_value::read_variant_fields(dynamic_value::schema_of<T>(),
                                                     *variant.payload, variant.name, options);
    if (!record) return std::unexpected(std::move(record.error()));
    // Building by index pins the alternative to I, the value the KeyAssignment constructor
    // compares with kArgument, and leaves no choice among the payload types to overload
    // resolution.
    return Payload(std::in_place_index<I>, std::move(*record));
  } else if constexpr (std::is_same_v<T, PaneSizeAdjustment>) {
    // The list is read by position, direction first: {"Left", 5} gives PaneDirection::Left and 5.
    auto pair = dynamic_value::tuple_from_array<PaneDirection, std::uint64_t>(
        *variant.payload, variant.name, options);
    if (!pair) return std::unexpected(std::move(pair.error()));
    return Payload(std::in_place_index<I>,
                   PaneSizeAdjustment{std::get<0>(*pair), std::get<1>(*pair)});
  } else {
    auto argument = variant.payload_as<T>(options);
    if (!argument) return std::unexpected(std::move(argument.error()));
    return Payload(std::in_place_index<I>, std::move(*argument));
  }
}

using Converter = std::expected<Payload, Error> (*)(const dynamic_value::EnumVariant&,
                                                    const ConversionOptions&);
// Expands over all alternatives, so kConverters[I] is convert_argument<I> and a type added to
// Payload gets its entry by itself. The table turns a run-time index into a call of a function
// whose argument type was fixed at compile time.
constexpr auto kConverters = []<std::size_t... I>(std::index_sequence<I...>) {
  return std::array<Converter, sizeof...(I)>{&convert_argument<I>...};
}
(std::make_index_sequence<std::variant_size_v<Payload>>());

}  // namespace

KeyAssignment::KeyAssignment() : kind_(Kind::Nop) {}

// The assert goes away under NDEBUG, so callers must keep to kinds without argument themselves. An
// ActivateTab built this way would hold no number, and get<std::int64_t>() would return nullptr.
KeyAssignment::KeyAssignment(Kind kind) : kind_(kind) {
  assert(!takes_argument(kind) && "this kind needs an argument");
}

KeyAssignment::KeyAssignment(Kind kind, Payload payload)
    : kind_(kind), payload_(std::move(payload)) {
  // Tests the member, as the parameter has been moved from. A kind without argument passes with a
  // std::monostate payload, index 0 on both sides; from_dynamic relies on this.
  assert(payload_.index() == kArgument[static_cast<std::size_t>(kind)] &&
         "argument of another type than the kind takes");
}

KeyAssignment::KeyAssignment(const KeyAssignment&) = default;
// noexcept lets std::vector<KeyAssignment>, the argument of Multiple, move its elements when it
// grows instead of copying them. A moved-from action keeps its kind and its payload alternative,
// but not necessarily the contents.
KeyAssignment::KeyAssignment(KeyAssignment&&) noexcept = default;
KeyAssignment& KeyAssignment::operator=(const KeyAssignment&) = default;
KeyAssignment& KeyAssignment::operator=(KeyAssignment&&) noexcept = default;
KeyAssignment::~KeyAssignment() = default;

// The kind has to be compared as well, since kinds share argument types: ActivateTab(1) and
// MoveTabRelative(1) hold equal payloads.
bool operator==(const KeyAssignment& a, const KeyAssignment& b) {
  return a.kind_ == b.kind_ && a.payload_ == b.payload_;
}

// The view points into a string literal, so it outlives the action.
std::string_view KeyAssignment::name() const { return kNames[static_cast<std::size_t>(kind_)]; }

std::span<const std::string_view> KeyAssignment::variant_names() { return kNames; }

bool KeyAssignment::takes_argument(Kind kind) {
  return kHasArgument[static_cast<std::size_t>(kind)];
}

// Converts the variant first and its argument second. For {ActivateTab = -1} the index is 15,
// kArgument[15] is 2, and kConverters[2] reads a std::int64_t, which gives ActivateTab with -1.
std::expected<KeyAssignment, Error> KeyAssignment::from_dynamic(const Value& value,
                                                                const ConversionOptions& options) {
  auto variant = dynamic_value::read_enum_variant(value, "KeyAssignment", kNames, kHasArgument);
  if (!variant) return std::unexpected(std::move(variant.error()));
  const auto kind = static_cast<Kind>(variant->index);
  auto payload = kConverters[kArgument[variant->index]](*variant, options);
  // An error about the argument goes through the redaction, with the whole input value at hand,
  // before a caller can log it.
  if (!payload) return std::unexpected(redact_environment_in_error(payload.error(), value));
  return KeyAssignment(kind, std::move(*payload));
}

Value KeyAssignment::to_dynamic() const {
  const std::string_view variant = name();
  return std::visit(
      [&](const auto& argument) -> Value {
        using T = std::decay_t<decltype(argument)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return dynamic_value::enum_variant_to_dynamic(variant);
        } else if constexpr (std::is_same_v<T, PaneSizeAdjustment>) {
          // Written by position in the order that convert_argument reads, direction and then
          // amount, so the two pushes must not be swapped.
          dynamic_value::Array pair;
          pair.inner.push_back(dynamic_value::to_dynamic(argument.direction));
          pair.inner.emplace_back(argument.amount);
          return dynamic_value::enum_variant_to_dynamic(variant, Value(std::move(pair)));
        } else {
          return dynamic_value::enum_variant_to_dynamic(variant,
                                                        dynamic_value::to_dynamic(argument));
        }
      },
      payload_);
}

void KeyAssignment::debug(dynamic_value::DebugWriter& writer) const {
  const std::string_view variant = name();
  std::visit(
      [&](const auto& argument) {
        using T = std::decay_t<decltype(argument)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          writer.text(variant);
        } else if constexpr (kIsVariantRecord<T>) {
          // These records are written under the variant's name, the same one that their conversion
          // errors carry.
          dynamic_value::write_record_debug(dynamic_value::schema_of<T>(), argument, writer,
                                            variant);
        } else if constexpr (std::is_same_v<T, PaneSizeAdjustment>) {
          // Both members go directly into the variant's tuple, so no inner struct name appears.
          writer.tuple(variant, argument.direction, argument.amount);
        } else {
          writer.tuple(variant, argument);
        }
      },
      payload_);
}

std::string KeyAssignment::debug_text() const { return dynamic_value::debug_text(*this); }

}  // namespace config

// The base formatter applies width and alignment to the finished redacted text, so {:>40} pads it
// as a whole. Using debug_text() here would put spawn environments into log records.
auto fmt::formatter<config::KeyAssignment>::format(const config::KeyAssignment& action,
                                                   fmt::format_context& ctx) const
    -> fmt::format_context::iterator {
  return fmt::formatter<std::string_view>::format(config::redacted_debug_text(action), ctx);
}
