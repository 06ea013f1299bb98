/*
 * Builds at compile time the tables that tell, for a state and an input byte, which state comes
 * next and which action goes with the move. Separate arrays hold the action tied to leaving a
 * state and the one tied to entering it, so a string's end does not have to be spelled out for
 * each byte that can cut it off. C1 controls have their own table, which does not depend on the
 * current state. The four lookup functions at the end index these constants without a range check,
 * so callers must pass values that the tables cover.
 */
#pragma once

// The states and actions of the byte-level state machine and its constant
// transition table for DEC-style control sequences, with UTF-8 decoded in the
// ground and OSC states and 7-bit APC strings reported. The stream is UTF-8:
// a raw byte 0x80 to 0x9F is no C1 control but an invalid byte (U+FFFD in
// text, dropped elsewhere); the C1 controls are their 7-bit ESC forms and
// their UTF-8 encodings.

#include <array>
#include <cstdint>
#include <string_view>

namespace escape_parser {

// The values are used as array indexes, so they must run from 0 without gaps, and the states that
// have a row must come first.
enum class VtState : std::uint8_t {
  Ground = 0,
  Escape = 1,
  EscapeIntermediate = 2,
  CsiEntry = 3,
  CsiParam = 4,
  CsiIntermediate = 5,
  CsiIgnore = 6,
  DcsEntry = 7,
  DcsParam = 8,
  DcsIntermediate = 9,
  DcsPassthrough = 10,
  DcsIgnore = 11,
  OscString = 12,
  SosPmString = 13,
  ApcString = 14,
  // A name only: never entered and has no row.
  Anywhere = 15,
  // No row: while in it, every byte goes to the UTF-8 decoder.
  Utf8Sequence = 16,
};

inline constexpr std::size_t kVtTableStates = 15;
// Includes Anywhere and Utf8Sequence, so the exit and entry arrays can be indexed by every state,
// unlike the byte table.
inline constexpr std::size_t kVtStates = 17;

// None must stay 0: the exit and entry arrays are value-initialised and name only the states that
// do have an action.
enum class VtAction : std::uint8_t {
  None = 0,
  Ignore = 1,
  Print = 2,
  Execute = 3,
  Clear = 4,
  Collect = 5,
  Param = 6,
  EscDispatch = 7,
  CsiDispatch = 8,
  Hook = 9,
  Put = 10,
  Unhook = 11,
  OscStart = 12,
  OscPut = 13,
  OscEnd = 14,
  Utf8 = 15,
  ApcStart = 16,
  ApcPut = 17,
  ApcEnd = 18,
};

std::string_view vt_state_name(VtState state);
std::string_view vt_action_name(VtAction action);

struct VtTransition {
  VtState next;
  VtAction action;
  friend constexpr bool operator==(const VtTransition&, const VtTransition&) = default;
};

namespace vt_table_detail {

using Row = std::array<VtTransition, 256>;

constexpr std::array<Row, kVtTableStates> build_transitions() {
  std::array<Row, kVtTableStates> table{};
  VtState current = VtState::Ground;
  // Bounds are inclusive and a later call overwrites an earlier one, which the rows rely on:
  // Escape fills 0x30 to 0x7E with EscDispatch, then redirects 0x5B to CsiEntry. The counter is an
  // int because an eight-bit one could never exceed 0xFF and the loop would not end.
  auto set = [&](int lo, int hi, VtState next, VtAction action) {
    for (int b = lo; b <= hi; ++b) {
      table[static_cast<std::size_t>(current)][static_cast<std::size_t>(b)] = {next, action};
    }
  };
  auto stay = [&](int lo, int hi, VtAction action) { set(lo, hi, current, action); };
  // C0 controls other than CAN, SUB and ESC, which every state handles alike.
  auto c0 = [&](VtAction action) {
    stay(0x00, 0x17, action);
    stay(0x19, 0x19, action);
    stay(0x1C, 0x1F, action);
  };
  using S = VtState;
  using A = VtAction;

  for (std::size_t s = 0; s < kVtTableStates; ++s) {
    current = static_cast<VtState>(s);
    switch (current) {
      case S::Ground:
        c0(A::Execute);
        // DEL (0x7F) is printed here, whereas the Escape and CSI rows ignore it.
        stay(0x20, 0x7F, A::Print);
        // Bytes that start no sequence are ill-formed parts the decoder
        // replaces.
        set(0x80, 0xFF, S::Utf8Sequence, A::Utf8);
        break;
      case S::Escape:
        c0(A::Execute);
        set(0x20, 0x2F, S::EscapeIntermediate, A::Collect);
        set(0x30, 0x7E, S::Ground, A::EscDispatch);
        set(0x50, 0x50, S::DcsEntry, A::None);
        set(0x58, 0x58, S::SosPmString, A::None);
        set(0x5E, 0x5E, S::SosPmString, A::None);
        set(0x5B, 0x5B, S::CsiEntry, A::None);
        set(0x5D, 0x5D, S::OscString, A::None);
        set(0x5F, 0x5F, S::ApcString, A::None);
        stay(0x7F, 0x7F, A::Ignore);
        stay(0x80, 0xFF, A::None);
        break;
      case S::EscapeIntermediate:
        c0(A::Execute);
        stay(0x20, 0x2F, A::Collect);
        set(0x30, 0x7E, S::Ground, A::EscDispatch);
        stay(0x7F, 0x7F, A::Ignore);
        stay(0x80, 0xFF, A::None);
        break;
      case S::CsiEntry:
        // A colon is refused as the first byte but accepted after a parameter byte: ESC [ 4 : 3 m
        // dispatches at m, while ESC [ : 3 m goes to CsiIgnore. The markers 0x3C to 0x3F are the
        // reverse, valid only right after the introducer, as in ESC [ ? 25 h.
        c0(A::Execute);
        set(0x20, 0x2F, S::CsiIntermediate, A::Collect);
        set(0x30, 0x39, S::CsiParam, A::Param);
        set(0x3A, 0x3A, S::CsiIgnore, A::None);
        set(0x3B, 0x3B, S::CsiParam, A::Param);
        set(0x3C, 0x3F, S::CsiParam, A::Collect);
        set(0x40, 0x7E, S::Ground, A::CsiDispatch);
        stay(0x7F, 0x7F, A::Ignore);
        stay(0x80, 0xFF, A::None);
        break;
      case S::CsiParam:
        c0(A::Execute);
        set(0x20, 0x2F, S::CsiIntermediate, A::Collect);
        stay(0x30, 0x3B, A::Param);
        set(0x3C, 0x3F, S::CsiIgnore, A::None);
        set(0x40, 0x7E, S::Ground, A::CsiDispatch);
        stay(0x7F, 0x7F, A::Ignore);
        stay(0x80, 0xFF, A::None);
        break;
      case S::CsiIntermediate:
        c0(A::Execute);
        // Parameters cannot follow an intermediate: in ESC [ 1 SP 2 q the 2 leads to CsiIgnore,
        // and q ends the sequence with nothing dispatched.
        stay(0x20, 0x2F, A::Collect);
        set(0x30, 0x3F, S::CsiIgnore, A::None);
        set(0x40, 0x7E, S::Ground, A::CsiDispatch);
        stay(0x7F, 0x7F, A::Ignore);
        stay(0x80, 0xFF, A::None);
        break;
      case S::CsiIgnore:
        c0(A::Execute);
        // The rest of a malformed sequence is swallowed up to its final byte, so that it does not
        // appear as text.
        stay(0x20, 0x3F, A::Ignore);
        set(0x40, 0x7E, S::Ground, A::None);
        stay(0x7F, 0x7F, A::Ignore);
        stay(0x80, 0xFF, A::None);
        break;
      case S::DcsEntry:
        // A DCS header drops C0 controls, where a CSI header executes them. Its final byte carries
        // None because entering DcsPassthrough brings the Hook action.
        c0(A::Ignore);
        stay(0x7F, 0x7F, A::Ignore);
        set(0x20, 0x2F, S::DcsIntermediate, A::Collect);
        set(0x30, 0x39, S::DcsParam, A::Param);
        set(0x3A, 0x3A, S::DcsIgnore, A::None);
        set(0x3B, 0x3B, S::DcsParam, A::Param);
        set(0x3C, 0x3F, S::DcsParam, A::Collect);
        set(0x40, 0x7E, S::DcsPassthrough, A::None);
        stay(0x80, 0xFF, A::None);
        break;
      case S::DcsParam:
        c0(A::Ignore);
        stay(0x7F, 0x7F, A::Ignore);
        set(0x20, 0x2F, S::DcsIntermediate, A::Collect);
        // Colons are not accepted here even after a digit, unlike in CsiParam: ESC P 1 : 2 q moves
        // to DcsIgnore at the colon.
        stay(0x30, 0x39, A::Param);
        stay(0x3B, 0x3B, A::Param);
        set(0x3A, 0x3A, S::DcsIgnore, A::None);
        set(0x3C, 0x3F, S::DcsIgnore, A::None);
        set(0x40, 0x7E, S::DcsPassthrough, A::None);
        stay(0x80, 0xFF, A::None);
        break;
      case S::DcsIntermediate:
        c0(A::Ignore);
        stay(0x7F, 0x7F, A::Ignore);
        stay(0x20, 0x2F, A::Collect);
        set(0x30, 0x3F, S::DcsIgnore, A::None);
        set(0x40, 0x7E, S::DcsPassthrough, A::None);
        stay(0x80, 0xFF, A::None);
        break;
      case S::DcsPassthrough:
        c0(A::Put);
        stay(0x20, 0x7E, A::Put);
        stay(0x7F, 0x7F, A::Ignore);
        // These bytes change nothing, so the UTF-8 form of U+009C (C2 9C) does not end a DCS; ESC,
        // CAN and SUB do.
        stay(0x80, 0xFF, A::None);
        break;
      case S::DcsIgnore:
        c0(A::Ignore);
        // No final byte leads out of this row, so the payload of a rejected DCS is discarded along
        // with its header.
        stay(0x20, 0x7F, A::Ignore);
        stay(0x80, 0xFF, A::None);
        break;
      case S::OscString:
        // Covers 0x07 as well; the next call must come after it, or BEL would no longer end the
        // string.
        c0(A::Ignore);
        set(0x07, 0x07, S::Ground, A::Ignore);
        stay(0x20, 0x7F, A::OscPut);
        set(0x80, 0xFF, S::Utf8Sequence, A::Utf8);
        break;
      case S::SosPmString:
        c0(A::Ignore);
        stay(0x20, 0x7F, A::Ignore);
        stay(0x80, 0xFF, A::None);
        break;
      case S::ApcString:
        // C0 controls, BEL included, are data in an APC string, so BEL does not end it as it ends
        // an OSC string.
        c0(A::ApcPut);
        stay(0x20, 0x7F, A::ApcPut);
        stay(0x80, 0xFF, A::None);
        break;
      default:
        break;
    }

    // Honoured in every state.
    set(0x18, 0x18, S::Ground, A::Execute);
    set(0x1A, 0x1A, S::Ground, A::Execute);
    set(0x1B, 0x1B, S::Escape, A::None);
  }
  return table;
}

// What a C1 control (U+0080 to U+009F, decoded from UTF-8) does, in
// whichever state it comes.
constexpr std::array<VtTransition, 32> build_c1_transitions() {
  std::array<VtTransition, 32> table{};
  using S = VtState;
  using A = VtAction;
  auto set = [&](int lo, int hi, VtState next, VtAction action) {
    // Entries are stored from 0, so U+009B lands at index 27. U+009F leads to SosPmString, so only
    // the ESC _ form reaches ApcString.
    for (int c = lo; c <= hi; ++c) table[static_cast<std::size_t>(c - 0x80)] = {next, action};
  };
  set(0x80, 0x8F, S::Ground, A::Execute);
  set(0x90, 0x90, S::DcsEntry, A::None);
  set(0x91, 0x97, S::Ground, A::Execute);
  set(0x98, 0x98, S::SosPmString, A::None);
  set(0x99, 0x9A, S::Ground, A::Execute);
  set(0x9B, 0x9B, S::CsiEntry, A::None);
  set(0x9C, 0x9C, S::Ground, A::None);
  set(0x9D, 0x9D, S::OscString, A::None);
  set(0x9E, 0x9F, S::SosPmString, A::None);
  return table;
}

// Tying these to the state covers every way out: a CAN that aborts a DCS calls for Unhook just as
// the ESC of a terminator does.
constexpr std::array<VtAction, kVtStates> build_exit_actions() {
  std::array<VtAction, kVtStates> actions{};
  actions[static_cast<std::size_t>(VtState::DcsPassthrough)] = VtAction::Unhook;
  actions[static_cast<std::size_t>(VtState::OscString)] = VtAction::OscEnd;
  actions[static_cast<std::size_t>(VtState::ApcString)] = VtAction::ApcEnd;
  return actions;
}

constexpr std::array<VtAction, kVtStates> build_entry_actions() {
  std::array<VtAction, kVtStates> actions{};
  actions[static_cast<std::size_t>(VtState::Escape)] = VtAction::Clear;
  // Escape also clears, but U+009B and U+0090 reach CsiEntry and DcsEntry without passing through
  // it, and old parameters would otherwise remain.
  actions[static_cast<std::size_t>(VtState::CsiEntry)] = VtAction::Clear;
  actions[static_cast<std::size_t>(VtState::DcsEntry)] = VtAction::Clear;
  actions[static_cast<std::size_t>(VtState::DcsPassthrough)] = VtAction::Hook;
  actions[static_cast<std::size_t>(VtState::OscString)] = VtAction::OscStart;
  actions[static_cast<std::size_t>(VtState::ApcString)] = VtAction::ApcStart;
  return actions;
}

inline constexpr auto kTransitions = build_transitions();
inline constexpr auto kC1Transitions = build_c1_transitions();
inline constexpr auto kExitActions = build_exit_actions();
inline constexpr auto kEntryActions = build_entry_actions();

}  // namespace vt_table_detail

// The entry for a byte in one of the fifteen table states.
constexpr VtTransition vt_transition(VtState state, std::uint8_t byte) {
  // The state must be below kVtTableStates; Utf8Sequence would index past the last row. Any byte
  // value is in range.
  return vt_table_detail::kTransitions[static_cast<std::size_t>(state)][byte];
}
// The entry for a C1 control, 0x80 to 0x9F.
constexpr VtTransition vt_c1_transition(std::uint8_t control) {
  // Below 0x80 the unsigned subtraction wraps to a huge index, and 0xA0 gives 32, one past the
  // end.
  return vt_table_detail::kC1Transitions[control - 0x80u];
}
constexpr VtAction vt_exit_action(VtState state) {
  return vt_table_detail::kExitActions[static_cast<std::size_t>(state)];
}
constexpr VtAction vt_entry_action(VtState state) {
  return vt_table_detail::kEntryActions[static_cast<std::size_t>(state)];
}

}  // namespace escape_parser
