/*
 * Translates between the text of an OSC code, its OscCode value and its name. One constant array
 * holds the pairs of code and name, and a row's position is the value of its enumerator. Two hash
 * maps are filled from that array on the first lookup by text or by code, while names are read
 * straight from the array. Returned views point at string literals, so they stay valid for the
 * whole run.
 */
#include "escape-parser/osc/osc-code.h"

#include <array>
#include <string>
#include <unordered_map>

namespace escape_parser::osc {

namespace {

struct CodeEntry {
  std::string_view code;
  std::string_view name;
};

// Rows must follow the order of OscCode, which is not numeric: "777" comes before "133". For
// example, "52" is at index 23, the value of ManipulateSelectionData. A surplus row does not
// compile, but a missing one leaves an empty entry at the end.
constexpr std::array<CodeEntry, kOscCodeCount> kCodes{{
    {"0", "SetIconNameAndWindowTitle"},
    {"1", "SetIconName"},
    {"2", "SetWindowTitle"},
    {"3", "SetXWindowProperty"},
    {"4", "ChangeColorNumber"},
    {"5", "ChangeSpecialColorNumber"},
    {"6", "ChangeTitleTabColor"},
    {"7", "SetCurrentWorkingDirectory"},
    {"8", "SetHyperlink"},
    {"9", "SystemNotification"},
    {"10", "SetTextForegroundColor"},
    {"11", "SetTextBackgroundColor"},
    {"12", "SetTextCursorColor"},
    {"13", "SetMouseForegroundColor"},
    {"14", "SetMouseBackgroundColor"},
    {"15", "SetTektronixForegroundColor"},
    {"16", "SetTektronixBackgroundColor"},
    {"17", "SetHighlightBackgroundColor"},
    {"18", "SetTektronixCursorColor"},
    {"19", "SetHighlightForegroundColor"},
    {"46", "SetLogFileName"},
    {"50", "SetFont"},
    {"51", "EmacsShell"},
    {"52", "ManipulateSelectionData"},
    {"104", "ResetColors"},
    {"105", "ResetSpecialColor"},
    {"110", "ResetTextForegroundColor"},
    {"111", "ResetTextBackgroundColor"},
    {"112", "ResetTextCursorColor"},
    {"113", "ResetMouseForegroundColor"},
    {"114", "ResetMouseBackgroundColor"},
    {"115", "ResetTektronixForegroundColor"},
    {"116", "ResetTektronixBackgroundColor"},
    {"117", "ResetHighlightColor"},
    {"118", "ResetTektronixCursorColor"},
    {"119", "ResetHighlightForegroundColor"},
    {"777", "RxvtProprietary"},
    {"133", "FinalTermSemanticPrompt"},
    {"1337", "ITermProprietary"},
    {"l", "SetWindowTitleSun"},
    {"L", "SetIconNameSun"},
}};

// Built once on first use, read without locks afterwards, and never
// destroyed: pane readers parse on detached threads that may still be
// finishing while the process runs its static destructors.
struct OscCodeTable {
  // The keys are views of the literals in kCodes, so no text is copied.
  std::unordered_map<std::string_view, OscCode> by_text;
  std::unordered_map<OscCode, std::string_view> by_code;
};

const OscCodeTable& osc_code_table() {
  // The language lets one thread run this initialiser while others wait. The static is a
  // reference, so no destructor is registered for the table.
  static const OscCodeTable& table = *[] {
    auto* t = new OscCodeTable();
    for (std::size_t i = 0; i < kCodes.size(); ++i) {
      // emplace keeps an existing entry, so if two rows had the same text the earlier one would
      // win.
      t->by_text.emplace(kCodes[i].code, static_cast<OscCode>(i));
      t->by_code.emplace(static_cast<OscCode>(i), kCodes[i].code);
    }
    return t;
  }();
  return table;
}

}  // namespace

std::optional<OscCode> osc_code_from_code(std::string_view text) {
  const auto& table = osc_code_table().by_text;
  auto it = table.find(text);
  if (it == table.end()) return std::nullopt;
  return it->second;
}

// A value outside the table, such as one cast from an integer, gives "?".
std::string_view osc_code_as_code(OscCode code) {
  const auto& table = osc_code_table().by_code;
  auto it = table.find(code);
  return it == table.end() ? std::string_view("?") : it->second;
}

std::string_view name_of(OscCode code) {
  const auto index = static_cast<std::size_t>(code);
  return index < kCodes.size() ? kCodes[index].name : std::string_view("?");
}

}  // namespace escape_parser::osc
