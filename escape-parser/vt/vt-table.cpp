/*
 * Gives states and actions of the sequence parser a printable name equal to the enumerator's
 * spelling. Both functions are plain lookups that keep no state and do not take part in parsing.
 */
#include "escape-parser/vt/vt-table.h"

namespace escape_parser {

std::string_view vt_state_name(VtState state) {
  // The switch has no default label, so a compiler that checks enumerations can warn when a state
  // is added without a name here.
  switch (state) {
    case VtState::Ground: return "Ground";
    case VtState::Escape: return "Escape";
    case VtState::EscapeIntermediate: return "EscapeIntermediate";
    case VtState::CsiEntry: return "CsiEntry";
    case VtState::CsiParam: return "CsiParam";
    case VtState::CsiIntermediate: return "CsiIntermediate";
    case VtState::CsiIgnore: return "CsiIgnore";
    case VtState::DcsEntry: return "DcsEntry";
    case VtState::DcsParam: return "DcsParam";
    case VtState::DcsIntermediate: return "DcsIntermediate";
    case VtState::DcsPassthrough: return "DcsPassthrough";
    case VtState::DcsIgnore: return "DcsIgnore";
    case VtState::OscString: return "OscString";
    case VtState::SosPmString: return "SosPmString";
    case VtState::ApcString: return "ApcString";
    case VtState::Anywhere: return "Anywhere";
    case VtState::Utf8Sequence: return "Utf8Sequence";
  }
  // Reached only for a value outside the enumeration, such as 17 cast to VtState.
  return "?";
}

// The view refers to a string literal, so it stays valid for the whole run and the caller frees
// nothing.
std::string_view vt_action_name(VtAction action) {
  switch (action) {
    case VtAction::None: return "None";
    case VtAction::Ignore: return "Ignore";
    case VtAction::Print: return "Print";
    case VtAction::Execute: return "Execute";
    case VtAction::Clear: return "Clear";
    case VtAction::Collect: return "Collect";
    case VtAction::Param: return "Param";
    case VtAction::EscDispatch: return "EscDispatch";
    case VtAction::CsiDispatch: return "CsiDispatch";
    case VtAction::Hook: return "Hook";
    case VtAction::Put: return "Put";
    case VtAction::Unhook: return "Unhook";
    case VtAction::OscStart: return "OscStart";
    case VtAction::OscPut: return "OscPut";
    case VtAction::OscEnd: return "OscEnd";
    case VtAction::Utf8: return "Utf8";
    case VtAction::ApcStart: return "ApcStart";
    case VtAction::ApcPut: return "ApcPut";
    case VtAction::ApcEnd: return "ApcEnd";
  }
  // The highest action is 18, so a cast value of 19 or more ends here.
  return "?";
}

}  // namespace escape_parser
