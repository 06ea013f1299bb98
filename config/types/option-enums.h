#pragma once

// The closed sets of choices of single options (pasted newlines, dropped
// file quoting, exit behaviour, cursor style, ...). Each is configured by
// the exact, case-sensitive name of a variant; bold brightening also takes
// a bool.

#include <cstdint>
#include <expected>
#include <string_view>

#include "dynamic-value/debug-text.h"
#include "dynamic-value/enumeration.h"
#include "dynamic-value/error.h"
#include "dynamic-value/value.h"

namespace config {

enum class NewlineCanon : std::uint8_t {
  None,
  LineFeed,
  CarriageReturn,
  CarriageReturnAndLineFeed,
};
enum class DroppedFileQuoting : std::uint8_t {
  None,
  SpacesOnly,
  Posix,
  Windows,
  WindowsAlwaysQuoted,
};
enum class ImePreeditRendering : std::uint8_t { Builtin, System };
enum class WindowCloseConfirmation : std::uint8_t { AlwaysPrompt, NeverPrompt };
enum class ExitBehavior : std::uint8_t { Close, CloseOnCleanExit, Hold };
enum class ExitBehaviorMessaging : std::uint8_t { Verbose, Brief, Terse, None };
enum class NotificationHandling : std::uint8_t {
  AlwaysShow,
  NeverShow,
  SuppressFromFocusedPane,
  SuppressFromFocusedTab,
  SuppressFromFocusedWindow,
};
enum class DefaultCursorStyle : std::uint8_t {
  BlinkingBlock,
  SteadyBlock,
  BlinkingUnderline,
  SteadyUnderline,
  BlinkingBar,
  SteadyBar,
};

// Whether bold text in one of the first eight palette colours is drawn in
// the bright colour, and whether it stays bold. Also configured as a bool:
// true is BrightAndBold, false is No.
enum class BoldBrightenMode : std::uint8_t { No, BrightAndBold, BrightOnly };

}  // namespace config

template <>
struct dynamic_value::EnumNames<config::NewlineCanon> {
  static constexpr std::string_view type_name = "NewlineCanon";
  static constexpr std::string_view names[] = {"None", "LineFeed", "CarriageReturn",
                                               "CarriageReturnAndLineFeed"};
};
template <>
struct dynamic_value::EnumNames<config::DroppedFileQuoting> {
  static constexpr std::string_view type_name = "DroppedFileQuoting";
  static constexpr std::string_view names[] = {"None", "SpacesOnly", "Posix", "Windows",
                                               "WindowsAlwaysQuoted"};
};
template <>
struct dynamic_value::EnumNames<config::ImePreeditRendering> {
  static constexpr std::string_view type_name = "ImePreeditRendering";
  static constexpr std::string_view names[] = {"Builtin", "System"};
};
template <>
struct dynamic_value::EnumNames<config::WindowCloseConfirmation> {
  static constexpr std::string_view type_name = "WindowCloseConfirmation";
  static constexpr std::string_view names[] = {"AlwaysPrompt", "NeverPrompt"};
};
template <>
struct dynamic_value::EnumNames<config::ExitBehavior> {
  static constexpr std::string_view type_name = "ExitBehavior";
  static constexpr std::string_view names[] = {"Close", "CloseOnCleanExit", "Hold"};
};
template <>
struct dynamic_value::EnumNames<config::ExitBehaviorMessaging> {
  static constexpr std::string_view type_name = "ExitBehaviorMessaging";
  static constexpr std::string_view names[] = {"Verbose", "Brief", "Terse", "None"};
};
template <>
struct dynamic_value::EnumNames<config::NotificationHandling> {
  static constexpr std::string_view type_name = "NotificationHandling";
  static constexpr std::string_view names[] = {"AlwaysShow", "NeverShow", "SuppressFromFocusedPane",
                                               "SuppressFromFocusedTab",
                                               "SuppressFromFocusedWindow"};
};
template <>
struct dynamic_value::EnumNames<config::DefaultCursorStyle> {
  static constexpr std::string_view type_name = "DefaultCursorStyle";
  static constexpr std::string_view names[] = {"BlinkingBlock",     "SteadyBlock",
                                               "BlinkingUnderline", "SteadyUnderline",
                                               "BlinkingBar",       "SteadyBar"};
};

// BoldBrightenMode names its variants in to_dynamic and debug texts, but
// converts by its own rule (a text, else a bool), and its errors name no type.
template <>
struct dynamic_value::FromDynamic<config::BoldBrightenMode> {
  static std::expected<config::BoldBrightenMode, Error> from_dynamic(
      const Value& value, const ConversionOptions& options);
};
template <>
struct dynamic_value::ToDynamic<config::BoldBrightenMode> {
  static Value to_dynamic(config::BoldBrightenMode mode);
};
template <>
struct dynamic_value::DebugText<config::BoldBrightenMode> {
  static void write(DebugWriter& writer, config::BoldBrightenMode mode);
};
