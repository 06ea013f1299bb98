/*
 * Declares plain argument structs, most with member defaults, and gives each a schema() that ties
 * configuration keys to members and a member-wise equality. The structs for whole actions become
 * alternatives of KeyAssignment's payload, while the actions inside them are KeyAssignments again,
 * held in Boxed because that class is only declared here. The EnumNames specializations at the end
 * supply the texts of the two enums that the schemas for pane and character selection use.
 */
#pragma once

// The arguments of the actions that open an overlay over a pane: quick
// select, the one-line prompt, the list selector, the confirmation, pane
// selection and the character selector. Several hold the action performed
// afterwards; the prompt, the selector and the confirmation perform only an
// EmitEvent action, but any action converts.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/actions/boxed.h"
#include "config/actions/clipboard-args.h"
#include "dynamic-value/convert.h"
#include "dynamic-value/debug-text.h"
#include "dynamic-value/enumeration.h"
#include "dynamic-value/record-schema.h"

namespace config {

// Only declared, since key-assignment.h includes this header to store these structs in its
// payload; including it back would form a cycle.
class KeyAssignment;

// An optional word-size count, whose errors name "usize".
std::expected<std::optional<std::size_t>, dynamic_value::Error> optional_usize_from_dynamic(
    const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options);

// No field is required, so each needs a meaning for being left out. Where that is an empty text,
// an empty list or an absent optional, the fallback is applied outside this struct.
struct QuickSelectArguments {
  std::string alphabet;                        // empty: `quick_select_alphabet`
  std::vector<std::string> patterns;           // non-empty: replaces the configured ones
  std::optional<Boxed<KeyAssignment>> action;  // absent: copy the choice
  bool skip_action_on_paste = false;
  std::string label;                       // empty: "copy"
  std::optional<std::size_t> scope_lines;  // absent: 1000

  static constexpr auto schema() {
    using dynamic_value::field;
    using Q = QuickSelectArguments;
    // scope_lines names its own reader, in which null means absent and errors speak of "usize".
    return dynamic_value::record(
        "QuickSelectArguments", field("alphabet", &Q::alphabet), field("patterns", &Q::patterns),
        field("action", &Q::action), field("skip_action_on_paste", &Q::skip_action_on_paste),
        field("label", &Q::label),
        field("scope_lines", &Q::scope_lines).convert(&optional_usize_from_dynamic));
  }

  // KeyAssignment compares its payload variant, which needs an equality from each argument type.
  friend bool operator==(const QuickSelectArguments&, const QuickSelectArguments&) = default;
};

// action is required. initial_value is optional, so no initial text and an empty one can be told
// apart.
struct PromptInputLine {
  Boxed<KeyAssignment> action;
  std::optional<std::string> initial_value;
  std::string description;
  std::string prompt = default_prompt();

  static std::string default_prompt() { return "> "; }

  static constexpr auto schema() {
    using dynamic_value::field;
    using P = PromptInputLine;
    return dynamic_value::record("PromptInputLine", field("action", &P::action).required(),
                                 field("initial_value", &P::initial_value),
                                 field("description", &P::description),
                                 field("prompt", &P::prompt));
  }

  friend bool operator==(const PromptInputLine&, const PromptInputLine&) = default;
};

// label must be given; an absent id stays distinct from an empty one.
struct InputSelectorEntry {
  std::string label;
  std::optional<std::string> id;

  static constexpr auto schema() {
    using dynamic_value::field;
    return dynamic_value::record("InputSelectorEntry",
                                 field("label", &InputSelectorEntry::label).required(),
                                 field("id", &InputSelectorEntry::id));
  }

  friend bool operator==(const InputSelectorEntry&, const InputSelectorEntry&) = default;
};

// action and choices are required. The alphabet is filled in from the start, unlike in
// QuickSelectArguments, where an empty one stands for a setting.
struct InputSelector {
  Boxed<KeyAssignment> action;
  std::string title;
  std::vector<InputSelectorEntry> choices;
  bool fuzzy = false;
  std::string alphabet = default_alphabet();
  std::string description = default_description();
  std::string fuzzy_description = default_fuzzy_description();

  // Without j and k, which move through the list.
  static std::string default_alphabet() { return "1234567890abcdefghilmnopqrstuvwxyz"; }
  static std::string default_description() {
    return "Select an item and press Enter = accept,  Esc = cancel,  / = filter";
  }
  static std::string default_fuzzy_description() { return "Fuzzy matching: "; }

  static constexpr auto schema() {
    using dynamic_value::field;
    using S = InputSelector;
    return dynamic_value::record(
        "InputSelector", field("action", &S::action).required(), field("title", &S::title),
        field("choices", &S::choices).required(), field("fuzzy", &S::fuzzy),
        field("alphabet", &S::alphabet), field("description", &S::description),
        field("fuzzy_description", &S::fuzzy_description));
  }

  friend bool operator==(const InputSelector&, const InputSelector&) = default;
};

// cancel may be absent, so code must test the optional before it reaches the Boxed action inside;
// action itself is required.
struct Confirmation {
  Boxed<KeyAssignment> action;
  std::optional<Boxed<KeyAssignment>> cancel;
  std::string message = default_message();

  static std::string default_message() {
    // The space after \x91 also ends the escape: a hexadecimal escape takes in each hex digit that
    // follows, so a letter from a to f there would become part of it.
    return "\xF0\x9F\x9B\x91 Really continue?";  // U+1F6D1 OCTAGONAL SIGN
  }

  static constexpr auto schema() {
    using dynamic_value::field;
    return dynamic_value::record("Confirmation", field("action", &Confirmation::action).required(),
                                 field("cancel", &Confirmation::cancel),
                                 field("message", &Confirmation::message));
  }

  friend bool operator==(const Confirmation&, const Confirmation&) = default;
};

// The enumerators and the texts in EnumNames below share one order: SwapWithActive has value 1 and
// its text is names[1]. A new mode needs its text at the same position.
enum class PaneSelectMode : std::uint8_t {
  Activate,
  SwapWithActive,
  SwapWithActiveKeepFocus,
  MoveToNewTab,
  MoveToNewWindow,
};

struct PaneSelectArguments {
  std::string alphabet;  // empty: `quick_select_alphabet`
  PaneSelectMode mode = PaneSelectMode::Activate;
  bool show_pane_ids = false;

  static constexpr auto schema() {
    using dynamic_value::field;
    using P = PaneSelectArguments;
    return dynamic_value::record("PaneSelectArguments", field("alphabet", &P::alphabet),
                                 field("mode", &P::mode),
                                 field("show_pane_ids", &P::show_pane_ids));
  }

  friend bool operator==(const PaneSelectArguments&, const PaneSelectArguments&) = default;
};

// Values run from 0 to 12 and match the thirteen texts below by position. Inserting a group shifts
// those after it, so both lists change together.
enum class CharSelectGroup : std::uint8_t {
  RecentlyUsed,
  SmileysAndEmotion,
  PeopleAndBody,
  AnimalsAndNature,
  FoodAndDrink,
  TravelAndPlaces,
  Activities,
  Objects,
  Symbols,
  Flags,
  NerdFonts,
  UnicodeNames,
  ShortCodes,
};

// group is optional because no enumerator stands for "no preference". The other two members have
// defaults that apply as they are: copying is on and goes to both the clipboard and the primary
// selection.
struct CharSelectArguments {
  std::optional<CharSelectGroup> group;  // absent: the selector chooses
  bool copy_on_select = true;
  ClipboardCopyDestination copy_to = ClipboardCopyDestination::ClipboardAndPrimarySelection;

  static constexpr auto schema() {
    using dynamic_value::field;
    using C = CharSelectArguments;
    return dynamic_value::record("CharSelectArguments", field("group", &C::group),
                                 field("copy_on_select", &C::copy_on_select),
                                 field("copy_to", &C::copy_to));
  }

  friend bool operator==(const CharSelectArguments&, const CharSelectArguments&) = default;
};

}  // namespace config

// Stands outside namespace config because a specialization must be declared in a namespace that
// encloses its template. It also has to come before the first use that would instantiate EnumNames
// for this enum.
template <>
struct dynamic_value::EnumNames<config::PaneSelectMode> {
  static constexpr std::string_view type_name = "PaneSelectMode";
  static constexpr std::string_view names[] = {
      "Activate", "SwapWithActive", "SwapWithActiveKeepFocus", "MoveToNewTab", "MoveToNewWindow"};
};
// Five texts to a line, so NerdFonts, value 10, starts the third.
template <>
struct dynamic_value::EnumNames<config::CharSelectGroup> {
  static constexpr std::string_view type_name = "CharSelectGroup";
  static constexpr std::string_view names[] = {
      "RecentlyUsed",    "SmileysAndEmotion", "PeopleAndBody", "AnimalsAndNature", "FoodAndDrink",
      "TravelAndPlaces", "Activities",        "Objects",       "Symbols",          "Flags",
      "NerdFonts",       "UnicodeNames",      "ShortCodes"};
};
