#pragma once

// A decoded OSC string (ESC ] ... terminator): titles, hyperlinks, clipboard,
// colours, notifications, progress, shell-integration marks and the
// proprietary commands.
//
//   auto command = osc::OperatingSystemCommand::parse(params);
//
// Decoding never fails: a list that is not understood becomes Unspecified
// with a copy of every parameter, and the reason goes to the trace log.

#include <cstdint>
#include <expected>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "escape-parser/escape-parser-error.h"
#include "cell/hyperlink.h"
#include "color/srgba.h"
#include "escape-parser/osc/iterm.h"
#include "escape-parser/osc/osc-code.h"
#include "escape-parser/osc/selection.h"
#include "escape-parser/osc/semantic-prompt.h"

namespace escape_parser::osc {

// The dynamic colour slots; each value is its OSC code.
enum class DynamicColorNumber : std::uint8_t {
  TextForegroundColor = 10,
  TextBackgroundColor = 11,
  TextCursorColor = 12,
  MouseForegroundColor = 13,
  MouseBackgroundColor = 14,
  TektronixForegroundColor = 15,
  TektronixBackgroundColor = 16,
  HighlightBackgroundColor = 17,
  TektronixCursorColor = 18,
  HighlightForegroundColor = 19,
};

// Fails with "osc code is not a valid DynamicColorNumber!?" outside 10 to 19.
std::expected<DynamicColorNumber, EscapeParserError> dynamic_color_number(
    std::uint8_t number);
std::string_view name_of(DynamicColorNumber number);

class OscColorValue {
 public:
  // "?": the program asks for the current colour.
  struct Query {
    bool operator==(const Query&) const = default;
  };
  using Variant = std::variant<color::SrgbaTuple, Query>;

  OscColorValue(color::SrgbaTuple c) : value(c) {}  // NOLINT: a colour is a value
  OscColorValue(Query q) : value(q) {}              // NOLINT

  // "?" or "rgb:rrrr/gggg/bbbb" (alpha is not written).
  std::string to_string() const;
  std::string debug_string() const;
  bool operator==(const OscColorValue&) const = default;

  Variant value;
};

struct ChangeColorPair {
  std::uint8_t palette_index = 0;
  OscColorValue color;
  std::string debug_string() const;
  bool operator==(const ChangeColorPair&) const = default;
};

// The progress state of OSC 9;4.
class ConEmuProgressState {
 public:
  struct None {
    bool operator==(const None&) const = default;
  };
  struct SetPercentage {
    std::uint8_t value = 0;
    bool operator==(const SetPercentage&) const = default;
  };
  struct SetError {
    std::uint8_t value = 0;
    bool operator==(const SetError&) const = default;
  };
  struct SetIndeterminate {
    bool operator==(const SetIndeterminate&) const = default;
  };
  struct Paused {
    bool operator==(const Paused&) const = default;
  };

  using Variant = std::variant<None, SetPercentage, SetError, SetIndeterminate, Paused>;

  template <class T>
  requires std::is_constructible_v<Variant, T&&> &&
      (!std::is_same_v<std::remove_cvref_t<T>, ConEmuProgressState>)ConEmuProgressState(T&& v)
      : value(std::forward<T>(v)) {}  // NOLINT: each variant is one

  std::string debug_string() const;
  bool operator==(const ConEmuProgressState&) const = default;

  Variant value;
};

// The percentage of OSC 9;4: 0 when it does not parse, at most 100.
std::uint8_t parse_progress_percent(std::string_view bytes);

class OperatingSystemCommand {
 public:
  struct SetIconNameAndWindowTitle {
    std::string value;
    bool operator==(const SetIconNameAndWindowTitle&) const = default;
  };
  struct SetWindowTitle {
    std::string value;
    bool operator==(const SetWindowTitle&) const = default;
  };
  struct SetWindowTitleSun {
    std::string value;
    bool operator==(const SetWindowTitleSun&) const = default;
  };
  struct SetIconName {
    std::string value;
    bool operator==(const SetIconName&) const = default;
  };
  struct SetIconNameSun {
    std::string value;
    bool operator==(const SetIconNameSun&) const = default;
  };
  // Absent: the sequence ends the current link.
  struct SetHyperlink {
    std::optional<cell::Hyperlink> value;
    bool operator==(const SetHyperlink&) const = default;
  };
  struct ClearSelection {
    Selection value;
    bool operator==(const ClearSelection&) const = default;
  };
  struct QuerySelection {
    Selection value;
    bool operator==(const QuerySelection&) const = default;
  };
  struct SetSelection {
    Selection selection;
    std::string text;  // the decoded clipboard text
    bool operator==(const SetSelection&) const = default;
  };
  struct SystemNotification {
    std::string value;
    bool operator==(const SystemNotification&) const = default;
  };
  struct ITermProprietary {
    osc::ITermProprietary value;
    bool operator==(const ITermProprietary&) const = default;
  };
  struct FinalTermSemanticPrompt {
    osc::FinalTermSemanticPrompt value;
    bool operator==(const FinalTermSemanticPrompt&) const = default;
  };
  struct ChangeColorNumber {
    std::vector<ChangeColorPair> value;
    bool operator==(const ChangeColorNumber&) const = default;
  };
  struct ChangeDynamicColors {
    DynamicColorNumber number = DynamicColorNumber::TextForegroundColor;
    std::vector<OscColorValue> colors;
    bool operator==(const ChangeDynamicColors&) const = default;
  };
  struct ResetDynamicColor {
    DynamicColorNumber value{};
    bool operator==(const ResetDynamicColor&) const = default;
  };
  struct CurrentWorkingDirectory {
    std::string value;
    bool operator==(const CurrentWorkingDirectory&) const = default;
  };
  // Empty: reset the whole palette.
  struct ResetColors {
    std::vector<std::uint8_t> value;
    bool operator==(const ResetColors&) const = default;
  };
  struct RxvtExtension {
    std::vector<std::string> value;
    bool operator==(const RxvtExtension&) const = default;
  };
  struct ConEmuProgress {
    ConEmuProgressState value;
    bool operator==(const ConEmuProgress&) const = default;
  };
  // Every parameter as received, params[0] included.
  struct Unspecified {
    std::vector<std::string> value;
    bool operator==(const Unspecified&) const = default;
  };

  using Variant =
      std::variant<SetIconNameAndWindowTitle, SetWindowTitle, SetWindowTitleSun, SetIconName,
                   SetIconNameSun, SetHyperlink, ClearSelection, QuerySelection, SetSelection,
                   SystemNotification, ITermProprietary, FinalTermSemanticPrompt, ChangeColorNumber,
                   ChangeDynamicColors, ResetDynamicColor, CurrentWorkingDirectory, ResetColors,
                   RxvtExtension, ConEmuProgress, Unspecified>;

  template <class T>
  requires std::is_constructible_v<Variant, T&&> &&
      (!std::is_same_v<std::remove_cvref_t<T>, OperatingSystemCommand>)OperatingSystemCommand(T&& v)
      : value(std::forward<T>(v)) {}  // NOLINT: each variant is one

  // The parameters as the state machine splits them at ";"; never fails.
  static OperatingSystemCommand parse(std::span<const std::string_view> params);
  static OperatingSystemCommand parse(std::span<const std::string> params);

  // The whole sequence: ESC ], the body, ESC \. Decoding the body gives this
  // value back except for a few values whose byte form means something else.
  void write_to(std::string& out) const;
  std::string to_string() const;
  // For logs: clipboard data, user-variable values and file data show as
  // their length, unknown parameters as at most their first 256 bytes.
  std::string debug_string() const;

  template <class T>
  const T* get() const {
    return std::get_if<T>(&value);
  }
  // Out of line, as Action's: the variant code is compiled once.
  OperatingSystemCommand(const OperatingSystemCommand&);
  OperatingSystemCommand(OperatingSystemCommand&&) noexcept;
  OperatingSystemCommand& operator=(const OperatingSystemCommand&);
  OperatingSystemCommand& operator=(OperatingSystemCommand&&) noexcept;
  ~OperatingSystemCommand();
  bool operator==(const OperatingSystemCommand&) const;

  Variant value;
};

// Writes the byte form; the stream's state reports a failure.
std::ostream& operator<<(std::ostream& out, const OperatingSystemCommand& value);

}  // namespace escape_parser::osc
