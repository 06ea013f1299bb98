/*
 * Checks the transition functions directly, without running a parser. vt_transition maps a state
 * and a raw byte to a next state and an action, vt_c1_transition does the same for an already
 * decoded C1 control regardless of state, and the exit and entry actions belong to the states
 * themselves. An A::None on a transition therefore does not mean that nothing happens, since
 * leaving the old state or entering the new one may still act.
 */
#include "escape-parser/vt/vt-table.h"

#include <gtest/gtest.h>

namespace escape_parser {
namespace {

using S = VtState;
using A = VtAction;

TEST(VtTable, BytesHonouredInEveryState) {
  // The cast relies on VtState values running from zero without gaps. This bound is a different
  // constant from the kVtStates used for the exit and entry actions.
  for (std::size_t s = 0; s < kVtTableStates; ++s) {
    const auto state = static_cast<VtState>(s);
    SCOPED_TRACE(std::string(vt_state_name(state)));
    EXPECT_EQ(vt_transition(state, 0x18), (VtTransition{S::Ground, A::Execute}));
    EXPECT_EQ(vt_transition(state, 0x1A), (VtTransition{S::Ground, A::Execute}));
    // No action is needed here because entering Escape brings its own Clear.
    EXPECT_EQ(vt_transition(state, 0x1B), (VtTransition{S::Escape, A::None}));
    // A raw byte 0x80 to 0x9F is no control: an invalid byte of text where
    // text is decoded, dropped elsewhere.
    const bool text = state == S::Ground || state == S::OscString;
    for (int b = 0x80; b <= 0x9F; ++b) {
      // Text states hand the byte to the UTF-8 step, which turns it into a replacement character;
      // the others stay where they are.
      const VtTransition expected =
          text ? VtTransition{S::Utf8Sequence, A::Utf8} : VtTransition{state, A::None};
      EXPECT_EQ(vt_transition(state, b), expected) << b;
    }
  }
}

TEST(VtTable, DecodedC1Controls) {
  for (int c : {0x80, 0x8F, 0x91, 0x97, 0x99, 0x9A}) {
    EXPECT_EQ(vt_c1_transition(c), (VtTransition{S::Ground, A::Execute})) << c;
  }
  EXPECT_EQ(vt_c1_transition(0x90), (VtTransition{S::DcsEntry, A::None}));
  // 0x9F shares the ignored string state, whereas ESC 0x5F below leads to ApcString.
  for (int c : {0x98, 0x9E, 0x9F}) {
    EXPECT_EQ(vt_c1_transition(c), (VtTransition{S::SosPmString, A::None})) << c;
  }
  EXPECT_EQ(vt_c1_transition(0x9B), (VtTransition{S::CsiEntry, A::None}));
  // The state is not an input, so this entry alone does not settle what an encoded ST does: in
  // Ground the parser tests expect it to be printed.
  EXPECT_EQ(vt_c1_transition(0x9C), (VtTransition{S::Ground, A::None}));
  EXPECT_EQ(vt_c1_transition(0x9D), (VtTransition{S::OscString, A::None}));
}

TEST(VtTable, SelectedEntries) {
  struct Entry {
    VtState state;
    int byte;
    VtTransition expected;
  };
  // Several rows sit on either side of a rule. A colon is refused in CsiEntry but taken in
  // CsiParam, so "38:2m" works and ":1m" is ignored. 0xC1 and 0xF5 can never start valid UTF-8,
  // yet go the same way as 0xC2 and 0xF4, leaving the verdict to the decoder. BEL in OscString
  // carries Ignore because the dispatch comes from the exit action.
  for (const Entry& e : {
           Entry{S::Ground, 0x00, {S::Ground, A::Execute}},
           Entry{S::Ground, 0x7F, {S::Ground, A::Print}},
           Entry{S::Ground, 0xC1, {S::Utf8Sequence, A::Utf8}},
           Entry{S::Ground, 0xC2, {S::Utf8Sequence, A::Utf8}},
           Entry{S::Ground, 0xF4, {S::Utf8Sequence, A::Utf8}},
           Entry{S::Ground, 0xF5, {S::Utf8Sequence, A::Utf8}},
           Entry{S::Escape, 0x50, {S::DcsEntry, A::None}},
           Entry{S::Escape, 0x58, {S::SosPmString, A::None}},
           Entry{S::Escape, 0x5C, {S::Ground, A::EscDispatch}},
           Entry{S::Escape, 0x5E, {S::SosPmString, A::None}},
           Entry{S::Escape, 0x5F, {S::ApcString, A::None}},
           Entry{S::Escape, 0x7F, {S::Escape, A::Ignore}},
           Entry{S::EscapeIntermediate, 0x58, {S::Ground, A::EscDispatch}},
           Entry{S::CsiEntry, 0x3A, {S::CsiIgnore, A::None}},
           Entry{S::CsiEntry, 0x3B, {S::CsiParam, A::Param}},
           Entry{S::CsiEntry, 0x3F, {S::CsiParam, A::Collect}},
           Entry{S::CsiParam, 0x3A, {S::CsiParam, A::Param}},
           Entry{S::CsiParam, 0x3C, {S::CsiIgnore, A::None}},
           Entry{S::CsiIgnore, 0x40, {S::Ground, A::None}},
           Entry{S::DcsEntry, 0x0A, {S::DcsEntry, A::Ignore}},
           Entry{S::DcsParam, 0x3A, {S::DcsIgnore, A::None}},
           Entry{S::DcsIntermediate, 0x71, {S::DcsPassthrough, A::None}},
           Entry{S::DcsPassthrough, 0x0A, {S::DcsPassthrough, A::Put}},
           Entry{S::DcsPassthrough, 0x7F, {S::DcsPassthrough, A::Ignore}},
           Entry{S::DcsIgnore, 0x7F, {S::DcsIgnore, A::Ignore}},
           Entry{S::OscString, 0x07, {S::Ground, A::Ignore}},
           Entry{S::OscString, 0x06, {S::OscString, A::Ignore}},
           Entry{S::OscString, 0x7F, {S::OscString, A::OscPut}},
           Entry{S::OscString, 0xE2, {S::Utf8Sequence, A::Utf8}},
           Entry{S::SosPmString, 0x41, {S::SosPmString, A::Ignore}},
           Entry{S::ApcString, 0x0A, {S::ApcString, A::ApcPut}},
           Entry{S::ApcString, 0xC3, {S::ApcString, A::None}},
       }) {
    // The message prints e.byte as an int; a std::uint8_t would come out as a character.
    EXPECT_EQ(vt_transition(e.state, static_cast<std::uint8_t>(e.byte)), e.expected)
        << vt_state_name(e.state) << " 0x" << std::hex << e.byte;
  }
}

TEST(VtTable, ExitAndEntryActions) {
  for (std::size_t s = 0; s < kVtStates; ++s) {
    const auto state = static_cast<VtState>(s);
    // Tying the end of a string to leaving its state is what lets CAN, ESC and BEL all close it
    // without separate handling.
    const A exit = state == S::DcsPassthrough ? A::Unhook
                   : state == S::OscString    ? A::OscEnd
                   : state == S::ApcString    ? A::ApcEnd
                                              : A::None;
    // Clear on these three states keeps old parameters and intermediates out of the next sequence:
    // after "1;2H", a bare "m" must report none.
    const A entry = state == S::Escape || state == S::CsiEntry || state == S::DcsEntry ? A::Clear
                    : state == S::DcsPassthrough                                      ? A::Hook
                    : state == S::OscString                                           ? A::OscStart
                    : state == S::ApcString                                           ? A::ApcStart
                                                                                      : A::None;
    EXPECT_EQ(vt_exit_action(state), exit) << vt_state_name(state);
    EXPECT_EQ(vt_entry_action(state), entry) << vt_state_name(state);
  }
}

}  // namespace
}  // namespace escape_parser
