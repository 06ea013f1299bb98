// Key lookups of the input map: SHIFT folding and positional modifiers,
// configured bindings against the defaults, DisableDefaultAssignment, the
// disabling option, named tables and the leader.

#include <chrono>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "gui/input-map/input-map.h"
#include "gui/input-map/tests/toml-config.h"

namespace gui::input_map {
namespace {

using input_types::KeyCode;
using input_types::Modifiers;
using testing::action;
using testing::toml_config;

// Builds input maps from the default configuration or from short TOML texts and checks what single
// key presses find in them. Most checks go through bound, which calls lookup_key and reduces the
// result to text, so that a missing binding and a wrong action fail the same readable comparison.
// The leader is checked apart through is_leader, since it belongs to no table and follows its own
// matching rule. Each test builds its own maps, so no state passes between tests and their order
// does not matter.
const Modifiers kCtrl = Modifiers::CTRL;
const Modifiers kShift = Modifiers::SHIFT;

// The bound action's debug text, or "-" when nothing is bound.
std::string bound(const InputMap& map, const KeyCode& key, Modifiers mods,
                  std::optional<std::string_view> table = std::nullopt) {
  // Without a table argument this asks the default table. An unknown table name and an unbound key
  // both end up as "-", so tests that must tell them apart ask has_table as well.
  auto entry = map.lookup_key(key, mods, table);
  return entry ? entry->action.debug_text() : "-";
}

// Lookup first clears the sided bits, then folds SHIFT into letters, then searches for the exact
// press. For example 't' with CTRL, SHIFT, LEFT_CTRL and RIGHT_SHIFT becomes 't' with CTRL and
// SHIFT, and then 'T' with CTRL, which is bound to the new tab.
TEST(InputMapKeys, ShiftFoldingAndPositionalModifiersAtLookup) {
  const InputMap map(config::Config::default_config());
  const std::string new_tab = action(R"({SpawnTab = "CurrentPaneDomain"})").debug_text();
  const std::string split = action(R"({SplitHorizontal = {domain = "CurrentPaneDomain"}})").debug_text();
  struct Case {
    const char* what;
    KeyCode key;
    Modifiers mods;
    std::string expected;
  };
  // The digit rows work without folding: '5' with SHIFT and '%' with or without it are found
  // because the table holds all three presses. The "-" rows show that a leftover or absent
  // modifier is enough to miss.
  const Case cases[] = {
      {"lower-case letter with CTRL+SHIFT", KeyCode::Char('t'), kCtrl | kShift, new_tab},
      {"upper-case letter with CTRL+SHIFT", KeyCode::Char('T'), kCtrl | kShift, new_tab},
      {"upper-case letter with CTRL", KeyCode::Char('T'), kCtrl, new_tab},
      {"lower-case letter with CTRL alone is another key", KeyCode::Char('t'), kCtrl, "-"},
      {"sided bits are cleared", KeyCode::Char('t'),
       kCtrl | kShift | Modifiers::LEFT_CTRL | Modifiers::RIGHT_SHIFT | Modifiers::ENHANCED_KEY,
       new_tab},
      {"SHIFT stays with a digit", KeyCode::Char('5'), kCtrl | Modifiers::ALT | kShift, split},
      {"the shifted digit with SHIFT", KeyCode::Char('%'), kCtrl | Modifiers::ALT | kShift, split},
      {"the shifted digit without SHIFT", KeyCode::Char('%'), kCtrl | Modifiers::ALT, split},
      {"a digit without SHIFT is another key", KeyCode::Char('5'), kCtrl | Modifiers::ALT, "-"},
      {"SHIFT stays with a named key", KeyCode(KeyCode::Kind::PageUp), kShift,
       action("{ScrollByPage = -1.0}").debug_text()},
      {"LEADER is not positional", KeyCode::Char('T'), kCtrl | Modifiers::LEADER, "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(bound(map, c.key, c.mods), c.expected);
  }
}

TEST(InputMapKeys, PhysicalAndRawKeysAreFoundOnlyWhereTheTableBindsThem) {
  // The default table answers a kind it binds nothing of without a lookup.
  const InputMap plain(config::Config::default_config());
  // Binding one physical and one raw key makes the default table accept both kinds, so the same
  // presses that miss in the plain map must now reach the real lookup.
  const InputMap configured(toml_config(R"(
    keys = [{key = "phys:A", mods = "CTRL", action = {EmitEvent = "phys"}},
            {key = "raw:38", mods = "NONE", action = {EmitEvent = "raw"}}]
  )"));
  const KeyCode phys_a = KeyCode::Physical(input_types::PhysKeyCode::A);
  const KeyCode raw_38 = KeyCode::RawCode(38);
  EXPECT_EQ(bound(plain, phys_a, kCtrl), "-");
  EXPECT_EQ(bound(plain, raw_38, Modifiers::NONE), "-");
  // The sided bit is cleared for a physical key just as for a character.
  EXPECT_EQ(bound(configured, phys_a, kCtrl | Modifiers::LEFT_CTRL), R"(EmitEvent("phys"))");
  EXPECT_EQ(bound(configured, raw_38, Modifiers::NONE), R"(EmitEvent("raw"))");
  // The kind is bound here but this code is not, so accepting a kind must not be taken for a
  // match. The next line does the same for the modifiers.
  EXPECT_EQ(bound(configured, KeyCode::RawCode(39), Modifiers::NONE), "-");
  EXPECT_EQ(bound(configured, phys_a, Modifiers::NONE), "-");
}

TEST(InputMapKeys, ConfiguredBindingWinsOverTheDefaultAfterFolding) {
  // CTRL+SHIFT "t" folds onto the default CTRL "T" of New Tab.
  const InputMap map(toml_config(R"(
    keys = [{key = "t", mods = "CTRL|SHIFT", action = {EmitEvent = "mine"}}]
  )"));
  // The configured press has to be folded before it is stored. Kept as 't' with CTRL and SHIFT, it
  // would sit beside the default 'T' with CTRL, and lookups, which fold, would go on finding the
  // default.
  EXPECT_EQ(bound(map, KeyCode::Char('T'), kCtrl), R"(EmitEvent("mine"))");
  EXPECT_EQ(bound(map, KeyCode::Char('t'), kCtrl | kShift), R"(EmitEvent("mine"))");
  // The command's other keys keep their default.
  EXPECT_EQ(bound(map, KeyCode::Char('t'), Modifiers::SUPER),
            action(R"({SpawnTab = "CurrentPaneDomain"})").debug_text());
}

TEST(InputMapKeys, DisableDefaultAssignmentUnbindsInTheDefaultTableOnly) {
  // The F9 row and the one in the named table give no mods, and are looked up below with NONE.
  const InputMap map(toml_config(R"(
    keys = [{key = "t", mods = "SUPER", action = "DisableDefaultAssignment"},
            {key = "F9", action = "DisableDefaultAssignment"}]
    [key_tables]
    resize = [{key = "x", action = "DisableDefaultAssignment"}]
  )"));
  // The disabling entry has to hold its place until the defaults are in; removed earlier, it would
  // let the default for this press come back. Had it stayed in the table, the text here would be
  // the action's name instead of "-".
  EXPECT_EQ(bound(map, KeyCode::Char('t'), Modifiers::SUPER), "-");
  EXPECT_EQ(bound(map, KeyCode::Function(9), Modifiers::NONE), "-");
  for (const auto& [press, entry] : map.keys().default_table) {
    EXPECT_NE(entry.action.kind(), config::KeyAssignment::Kind::DisableDefaultAssignment);
  }
  // Other keys of the same command stay.
  EXPECT_EQ(bound(map, KeyCode::Char('T'), kCtrl),
            action(R"({SpawnTab = "CurrentPaneDomain"})").debug_text());
  // A named table keeps the action: it stops the lookup falling through.
  EXPECT_EQ(bound(map, KeyCode::Char('x'), Modifiers::NONE, "resize"), "DisableDefaultAssignment");
}

TEST(InputMapKeys, DisablingTheDefaultsKeepsConfiguredKeysAndCopyModeTables) {
  const InputMap map(toml_config(R"(
    disable_default_key_bindings = true
    keys = [{key = "a", mods = "CTRL", action = "Nop"}]
  )"));
  // A size of one proves that no default got in, whichever key it would have been bound to.
  ASSERT_EQ(map.keys().default_table.size(), 1u);
  EXPECT_EQ(bound(map, KeyCode::Char('a'), kCtrl), "Nop");
  EXPECT_TRUE(map.has_table("copy_mode"));
  EXPECT_TRUE(map.has_table("search_mode"));
}

TEST(InputMapKeys, NamedTables) {
  const InputMap map(toml_config(R"(
    [key_tables]
    resize_pane = [{key = "h", action = {AdjustPaneSize = ["Left", 1]}},
                   {key = "h", mods = "SHIFT", action = {AdjustPaneSize = ["Left", 5]}}]
    copy_mode = [{key = "q", action = {CopyMode = "Close"}}]
  )"));
  // Table names are matched exactly, so a difference in case alone makes the name unknown.
  EXPECT_TRUE(map.has_table("resize_pane"));
  EXPECT_FALSE(map.has_table("Resize_Pane"));
  EXPECT_FALSE(map.has_table("missing"));
  EXPECT_EQ(bound(map, KeyCode::Char('h'), Modifiers::NONE, "resize_pane"),
            "AdjustPaneSize(Left, 1)");
  // Folding applies in named tables too: the configured 'h' with SHIFT is found by a press
  // reported as 'H' with SHIFT.
  EXPECT_EQ(bound(map, KeyCode::Char('H'), kShift, "resize_pane"), "AdjustPaneSize(Left, 5)");
  // An unknown table gives no result; the lookup does not fall back to the default table.
  EXPECT_EQ(bound(map, KeyCode::Char('h'), Modifiers::NONE, "missing"), "-");
  // Named tables bind only their own keys; the default table stays apart.
  EXPECT_EQ(bound(map, KeyCode::Char('T'), kCtrl, "resize_pane"), "-");
  EXPECT_EQ(bound(map, KeyCode::Char('h'), Modifiers::NONE), "-");
  // A configured copy_mode replaces the built-in table whole.
  ASSERT_NE(map.table("copy_mode"), nullptr);
  // One entry, not the built-in ones with one changed: nothing is merged, so 'j' is unbound below.
  // The replacement goes table by table, which is why search_mode keeps its ten entries.
  EXPECT_EQ(map.table("copy_mode")->size(), 1u);
  EXPECT_EQ(bound(map, KeyCode::Char('j'), Modifiers::NONE, "copy_mode"), "-");
  EXPECT_EQ(map.table("search_mode")->size(), 10u);
}

TEST(InputMapKeys, Leader) {
  const InputMap none(config::Config::default_config());
  EXPECT_FALSE(none.leader());
  // Without a leader no press can match, whatever its modifiers.
  EXPECT_FALSE(none.is_leader(KeyCode::Char('a'), kCtrl));

  // SHIFT and the capital stay as configured: the leader is never folded.
  const InputMap map(toml_config(R"(
    leader = {key = "A", mods = "SHIFT|CTRL", timeout_milliseconds = 1500}
  )"));
  ASSERT_TRUE(map.leader());
  EXPECT_EQ(map.leader()->key, KeyCode::Char('A'));
  EXPECT_EQ(map.leader()->mods, kCtrl | kShift);
  EXPECT_EQ(map.leader()->timeout, std::chrono::milliseconds(1500));
  struct Case {
    KeyCode key;
    Modifiers mods;
    bool leader;
  };
  // Only the sided bits are forgiven. 'a' with CTRL and SHIFT would fold to the same press as 'A'
  // in a table lookup, but here it is compared as it came and fails. LEADER is an ordinary
  // modifier, so holding it as well breaks the exact match.
  const Case cases[] = {
      {KeyCode::Char('A'), kCtrl | kShift, true},
      {KeyCode::Char('A'), kCtrl | kShift | Modifiers::LEFT_CTRL | Modifiers::LEFT_SHIFT, true},
      {KeyCode::Char('A'), kCtrl, false},
      {KeyCode::Char('a'), kCtrl | kShift, false},
      {KeyCode::Char('A'), kCtrl | kShift | Modifiers::ALT, false},
      {KeyCode::Char('A'), kCtrl | kShift | Modifiers::LEADER, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mods.to_string() + " " + c.key.to_string());
    EXPECT_EQ(map.is_leader(c.key, c.mods), c.leader);
  }
}

TEST(InputMapKeys, LeaderBindingsAreLookedUpWithTheLeaderBit) {
  const InputMap map(toml_config(R"(
    leader = {key = "b", mods = "CTRL"}
    keys = [{key = "c", mods = "LEADER", action = {SpawnTab = "DefaultDomain"}}]
  )"));
  // The configuration above gives no timeout, so this is the default of one second.
  EXPECT_EQ(map.leader()->timeout, std::chrono::milliseconds(1000));
  // The lookup does not add LEADER by itself: the caller must pass the bit while the leader is
  // active, or the binding is not found.
  EXPECT_EQ(bound(map, KeyCode::Char('c'), Modifiers::LEADER), "SpawnTab(DefaultDomain)");
  EXPECT_EQ(bound(map, KeyCode::Char('c'), Modifiers::NONE), "-");
}

}  // namespace
}  // namespace gui::input_map
