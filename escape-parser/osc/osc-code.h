#pragma once

// The OSC codes this system knows: the text before the first ";" of an OSC
// string, each with a name used in messages.

#include <cstdint>
#include <optional>
#include <string_view>

namespace escape_parser::osc {

// In table order; the value is the code's ordinal.
enum class OscCode : std::uint8_t {
  SetIconNameAndWindowTitle,      // "0"
  SetIconName,                    // "1"
  SetWindowTitle,                 // "2"
  SetXWindowProperty,             // "3"
  ChangeColorNumber,              // "4"
  ChangeSpecialColorNumber,       // "5"
  ChangeTitleTabColor,            // "6"
  SetCurrentWorkingDirectory,     // "7"
  SetHyperlink,                   // "8"
  SystemNotification,             // "9"
  SetTextForegroundColor,         // "10"
  SetTextBackgroundColor,         // "11"
  SetTextCursorColor,             // "12"
  SetMouseForegroundColor,        // "13"
  SetMouseBackgroundColor,        // "14"
  SetTektronixForegroundColor,    // "15"
  SetTektronixBackgroundColor,    // "16"
  SetHighlightBackgroundColor,    // "17"
  SetTektronixCursorColor,        // "18"
  SetHighlightForegroundColor,    // "19"
  SetLogFileName,                 // "46"
  SetFont,                        // "50"
  EmacsShell,                     // "51"
  ManipulateSelectionData,        // "52"
  ResetColors,                    // "104"
  ResetSpecialColor,              // "105"
  ResetTextForegroundColor,       // "110"
  ResetTextBackgroundColor,       // "111"
  ResetTextCursorColor,           // "112"
  ResetMouseForegroundColor,      // "113"
  ResetMouseBackgroundColor,      // "114"
  ResetTektronixForegroundColor,  // "115"
  ResetTektronixBackgroundColor,  // "116"
  ResetHighlightColor,            // "117"
  ResetTektronixCursorColor,      // "118"
  ResetHighlightForegroundColor,  // "119"
  RxvtProprietary,                // "777"
  FinalTermSemanticPrompt,        // "133"
  ITermProprietary,               // "1337"
  SetWindowTitleSun,              // "l"
  SetIconNameSun,                 // "L"
};

inline constexpr std::size_t kOscCodeCount = 41;

// The code whose text is exactly `text` ("010" is not "10").
std::optional<OscCode> osc_code_from_code(std::string_view text);
// The code text, e.g. "52".
std::string_view osc_code_as_code(OscCode code);
// The name, e.g. "ManipulateSelectionData".
std::string_view name_of(OscCode code);

}  // namespace escape_parser::osc
