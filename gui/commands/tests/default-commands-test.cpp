// The default command list: its 85 entries in order with their keys, the
// key expansion, and how the input map's default table follows from it,
// user bindings and disabled defaults included.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/keys/binding-tables.h"
#include "gui/commands/command-def.h"
#include "gui/commands/key-expansion.h"
#include "gui/input-map/input-map.h"
#include "gui/input-map/tests/toml-config.h"

namespace gui::commands {
namespace {

using gui::input_map::testing::action;
using gui::input_map::testing::toml_config;
using input_types::KeyCode;
using input_types::Modifiers;

// Builds the command list from a configuration, renders expanded keys as text to compare them with
// literals, then replays the first-come rule over the same list and checks a real input map
// against the outcome. The shared renderer writes modifiers and key for each press and joins the
// presses with ", " in expansion order, so a change of order fails as well as a change of keys.
std::string key_list(const std::vector<config::KeyPress>& keys) {
  std::string out;
  for (const auto& [key, mods] : keys) {
    if (!out.empty()) out += ", ";
    // Mapped keys already print with "mapped:", but a physical key prints its bare name, as in
    // "T". The added "phys:" keeps the two kinds apart in the expected strings.
    const std::string key_text =
        key.is(KeyCode::Kind::Physical) ? "phys:" + key.to_string() : key.to_string();
    out += mods.to_string() + " " + key_text;
  }
  return out;
}

TEST(DefaultCommands, TheListInOrder) {
  const std::vector<ExpandedCommand> commands =
      CommandDef::default_commands(config::Config::default_config());
  // This has to stop the test on a mismatch, because the rows below index up to entry 85 and would
  // read past the end of a shorter list.
  ASSERT_EQ(commands.size(), 85u);
  struct Case {
    std::size_t index;  // 1-based, as the table counts
    const char* brief;
    const char* icon;
  };
  // The rows are a sample, tied to positions: 44 to 51 are the first eight tabs and 52 is the
  // right-most one. A command inserted before them shifts the later rows, so their indexes must
  // move with it.
  const Case cases[] = {
      {1, "Reload configuration", "md_reload"},
      {2, "New Tab", "md_tab_plus"},
      {4, "Split Vertically (Top/Bottom)", "cod_split_vertical"},
      {7, "Close current Pane", "md_close_box_outline"},
      {8, "Detach the domain of the active pane", "md_pipe_disconnected"},
      {10, "Paste primary selection", "md_content_paste"},
      {17, "Enter Emoji / Character selection mode", "md_sticker_emoji"},
      {25, "Scroll Up One Page", ""},
      {32, "Always on Bottom", ""},
      {34, "Always on Top", ""},
      {38, "Swap a pane with the active pane", "cod_multiple_windows"},
      {43, "Rotate panes CounterClockwise", "md_rotate_left"},
      {44, "Activate 1st Tab", ""},
      {51, "Activate 8th Tab", ""},
      {52, "Activate right-most tab", ""},
      {55, "Activate 1st Window", ""},
      {64, "Activate 10th Window", ""},
      {66, "Activate the next window", ""},
      {69, "Resize Pane 1 cell(s) to the Left", ""},
      {76, "Activate Pane Down", "fa_long_arrow_down"},
      {81, "Documentation", "md_help"},
      {82, "Discuss on GitHub", "oct_comment_discussion"},
      {83, "Search or report issue on GitHub", "fa_ticket"},
      {85, "Open link at mouse cursor", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    const ExpandedCommand& command = commands[c.index - 1];
    EXPECT_EQ(command.brief, c.brief);
    // A command without an icon compares as "", which is how the table writes a missing one.
    EXPECT_EQ(command.icon.value_or(""), c.icon);
  }
  // These subscripts count from 0, unlike the table: 0, 16, 51 and 84 are entries 1, 17, 52 and
  // 85.
  EXPECT_EQ(commands[0].action, action(R"("ReloadConfiguration")"));
  EXPECT_EQ(commands[16].action,
            action(R"({CharSelect = {copy_on_select = true, copy_to = "ClipboardAndPrimarySelection"}})"));
  EXPECT_EQ(commands[51].action, action("{ActivateTab = -1}"));
  EXPECT_EQ(commands[84].action, action(R"("OpenLinkAtMouseCursor")"));
}

TEST(DefaultCommands, ExpandedKeys) {
  const std::vector<ExpandedCommand> commands =
      CommandDef::default_commands(config::Config::default_config());
  struct Case {
    std::size_t index;
    const char* keys;
  };
  // Entry 12 has two table keys: SUPER c grows into four presses, then Copy follows as it stands.
  // Entry 51 shows a digit, where 8 is also offered as "*". Insert has no shifted character, so
  // entry 10 keeps a single press. An empty string marks a command without keys.
  const Case cases[] = {
      {2, "SUPER mapped:t, SHIFT|CTRL mapped:t, SHIFT|CTRL mapped:T, CTRL mapped:T"},
      {12, "SUPER mapped:c, SHIFT|CTRL mapped:c, SHIFT|CTRL mapped:C, CTRL mapped:C, NONE Copy"},
      {10, "SHIFT Insert"},
      {44, "SUPER mapped:1, SHIFT|CTRL mapped:1, SHIFT|CTRL mapped:!, CTRL mapped:!"},
      {51, "SUPER mapped:8, SHIFT|CTRL mapped:8, SHIFT|CTRL mapped:*, CTRL mapped:*"},
      {52, "SUPER mapped:9, SHIFT|CTRL mapped:9, SHIFT|CTRL mapped:(, CTRL mapped:("},
      {7, ""},
      {55, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(key_list(commands[c.index - 1].keys), c.keys);
  }
}

TEST(DefaultCommands, DisabledDefaultKeysLeaveEveryCommandWithoutKeys) {
  // Disabling the default bindings empties the key lists but keeps the commands, so the count
  // stays at 85.
  const std::vector<ExpandedCommand> commands =
      CommandDef::default_commands(toml_config("disable_default_key_bindings = true"));
  ASSERT_EQ(commands.size(), 85u);
  for (const ExpandedCommand& command : commands) EXPECT_TRUE(command.keys.empty()) << command.brief;
}

TEST(KeyExpansion, TheExpansionRules) {
  const Modifiers super = Modifiers::SUPER;
  const Modifiers ctrl = Modifiers::CTRL;
  const Modifiers shift = Modifiers::SHIFT;
  const Modifiers alt = Modifiers::ALT;
  struct Case {
    CommandKey key;
    const char* expanded;
  };
  // CTRL+ALT+SHIFT 5 shows the steps: first the key as given, then "%" with the same modifiers,
  // then "%" with SHIFT taken away and ALT kept. SUPER+SHIFT "[" gets the shifted forms but no
  // CTRL+SHIFT alternative, unlike plain SUPER. Tab and Return have no shifted name, so SHIFT adds
  // nothing to them, though SUPER Return still gains its CTRL+SHIFT form.
  const Case cases[] = {
      {{super, "t"}, "SUPER mapped:t, SHIFT|CTRL mapped:t, SHIFT|CTRL mapped:T, CTRL mapped:T"},
      {{ctrl | shift, "x"}, "SHIFT|CTRL mapped:x, SHIFT|CTRL mapped:X, CTRL mapped:X"},
      {{ctrl | alt | shift, "5"},
       "SHIFT|ALT|CTRL mapped:5, SHIFT|ALT|CTRL mapped:%, ALT|CTRL mapped:%"},
      {{super | shift, "["}, "SHIFT|SUPER mapped:[, SHIFT|SUPER mapped:{, SUPER mapped:{"},
      {{shift, "PageUp"}, "SHIFT PageUp"},
      {{ctrl | shift, "Tab"}, "SHIFT|CTRL mapped:\t"},
      {{Modifiers::NONE, "Copy"}, "NONE Copy"},
      {{super, "Return"}, "SUPER mapped:\r, SHIFT|CTRL mapped:\r"},
      {{ctrl, "-"}, "CTRL mapped:-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key.key);
    EXPECT_EQ(key_list(expand_command_keys(std::span(&c.key, 1), config::KeyMapPreference::Mapped)),
              c.expanded);
  }
  // Under the physical preference a letter and its capital are one key.
  const CommandKey t{super, "t"};
  // The four presses of the mapped case shrink to two here, since neither entry for the capital T
  // remains.
  EXPECT_EQ(key_list(expand_command_keys(std::span(&t, 1), config::KeyMapPreference::Physical)),
            "SUPER phys:T, SHIFT|CTRL phys:T");
}

// Every expanded key of every default command is bound in the input map to
// the first command that names it, unless the configuration binds it.
TEST(DefaultCommands, TheInputMapBindsEachKeyToTheFirstCommandNamingIt) {
  // One user binding replaces a default and the other switches one off, so that the loop below
  // meets both exceptions.
  const config::Config config = toml_config(R"(
    keys = [{key = "t", mods = "SUPER", action = {EmitEvent = "mine"}},
            {key = "c", mods = "CTRL|SHIFT", action = "DisableDefaultAssignment"}]
  )");
  const gui::input_map::InputMap map(config);
  config::KeyTable first;
  for (const ExpandedCommand& command : CommandDef::default_commands(config)) {
    for (const auto& [key, mods] : command.keys) {
      // try_emplace leaves an existing entry alone, so the earliest command in list order keeps a
      // contested key. Normalizing first folds different spellings of a press into one slot: the
      // user's CTRL|SHIFT c is looked for below as CTRL 'C'.
      first.try_emplace(key.normalize_shift(mods), config::KeyTableEntry{command.action});
    }
  }
  ASSERT_EQ(first.size(), 108u);
  std::size_t bound_to_default = 0;
  for (const auto& [press, entry] : first) {
    SCOPED_TRACE(press.second.to_string() + " " + press.first.to_string());
    auto found = map.lookup_key(press.first, press.second, std::nullopt);
    if (press == config::KeyPress{KeyCode::Char('t'), Modifiers::SUPER}) {
      ASSERT_TRUE(found);
      EXPECT_EQ(found->action, action(R"({EmitEvent = "mine"})"));
    } else if (press == config::KeyPress{KeyCode::Char('C'), Modifiers::CTRL}) {
      EXPECT_FALSE(found);
    } else {
      ASSERT_TRUE(found);
      EXPECT_EQ(found->action, entry.action);
      ++bound_to_default;
    }
  }
  // Of the 108 distinct presses, two belong to the user's configuration, which leaves 106 with
  // their default action.
  EXPECT_EQ(bound_to_default, 106u);
  // The user's SUPER t still fills its slot, while the disabled CTRL 'C' has none: 108 - 1 = 107.
  EXPECT_EQ(map.keys().default_table.size(), 107u);
}

}  // namespace
}  // namespace gui::commands
