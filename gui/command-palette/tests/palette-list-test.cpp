/*
 * Checks how the command palette orders, filters and labels its rows, and how it reads entries
 * that come from a Lua configuration. The sorting, filtering and label tests mostly feed
 * hand-built commands from make and recent to the palette functions and compare the result with
 * literal lists and texts. Two tests run the real default command list through the label
 * functions, so a changed title, menu path or key binding in the derivation code shows up here.
 * The last test passes dynamic values to user_palette_entries and looks at both the converted
 * fields and the error texts. Time enters only through kNow, so no result depends on the clock of
 * the machine.
 */
#include "gui/command-palette/palette-list.h"

#include <gtest/gtest.h>

#include <array>
#include <map>

#include "gui/commands/command-def.h"
#include "gui/command-palette/palette-commands.h"

namespace gui::command_palette {
namespace {

using recent_entries::Clock;
using recent_entries::Frecency;
using recent_entries::RecentCommand;

// Records are dated relative to this instant and the sort receives the same one, so a record of
// age zero has had no time to decay.
const Clock::time_point kNow = Clock::time_point(std::chrono::seconds(1797724800));

// Menu path elements are views, so callers must pass text that outlives the command; the string
// literals used here do. The Nop action is not neutral everywhere: its name ends up in the text of
// palette_match_label.
ExpandedCommand make(std::string brief, std::vector<std::string_view> menubar = {}, std::string doc = {}) {
  return ExpandedCommand{std::move(brief), std::move(doc), config::KeyAssignment(config::KeyAssignment::Kind::Nop),
                         {}, std::move(menubar), std::nullopt};
}

// With the default age the record is dated exactly kNow, so the frecency passed in is the value
// the sort compares: 5.0 ranks above 2.0.
RecentCommand recent(std::string brief, double frecency, std::chrono::seconds age = {}) {
  return RecentCommand{std::move(brief), Frecency{Frecency::kHalfLife, kNow - age, frecency, 1}};
}

std::vector<std::string> briefs(const std::vector<ExpandedCommand>& commands) {
  std::vector<std::string> out;
  for (const auto& c : commands) out.push_back(c.brief);
  return out;
}

TEST(PaletteSort, RecentsByScoreThenMenuPathThenBrief) {
  // Commands without a recent record follow the recent ones, ordered by menu path and then by
  // brief. The empty path of "c" comes first, {"Edit"} precedes the longer {"Edit", "More"}, and
  // "a" and "b" share {"Window"}, so their briefs decide.
  std::vector<ExpandedCommand> commands{make("b", {"Window"}), make("a", {"Window"}),     make("c", {}),
                                        make("z", {"Edit", "More"}), make("y", {"Edit"}), make("used once"),
                                        make("used often"), make("nan")};
  // The "nan" record has a half-life of zero and an age of zero. It must still get a definite
  // place, behind the records with real scores and ahead of the commands that have no record at
  // all.
  const std::vector<RecentCommand> recents{recent("used once", 1.0), recent("used often", 5.0),
                                           RecentCommand{"nan", Frecency{std::chrono::seconds(0), kNow, 0.0, 1}},
                                           recent("used once", 2.0)};  // the later record wins
  sort_palette_commands(commands, recents, kNow);
  EXPECT_EQ(briefs(commands), (std::vector<std::string>{"used often", "used once", "nan", "c", "y", "z", "a", "b"}));
}

TEST(PaletteFilter, SplitListsTheSplitActionsFirst) {
  const auto commands = palette_commands(config::Config{});
  // The filter returns indices into the list it was given, not commands, so the rows are valid
  // only for that same unmodified list.
  const auto rows = filter_palette_commands(commands, "split");
  // Fatal on failure, because the loop below indexes the first two rows.
  ASSERT_GE(rows.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_NE(commands[rows[i]].brief.find("Split"), std::string::npos) << commands[rows[i]].brief;
  }
  // An empty filter text hides nothing: there is one row for each command.
  EXPECT_EQ(filter_palette_commands(commands, "").size(), commands.size());
}

TEST(PaletteFilter, AnExactBriefComesFirstAndTiesKeepListOrder) {
  // The docs repeat "zoom" so that the two longer entries match "zo" several times over. The short
  // entry at index 1 matches once, yet must win because its whole brief equals the filter text.
  // The other two tie and keep their order, giving rows 1, 0, 2.
  const std::vector<ExpandedCommand> commands{make("zoom pane", {}, "zoom zoom zoom"), make("zo"),
                                              make("zoom pane again", {}, "zoom zoom zoom")};
  const auto rows = filter_palette_commands(commands, "zo");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], 1u);
  EXPECT_EQ(rows[1], 0u);
  EXPECT_EQ(rows[2], 2u);
  EXPECT_TRUE(filter_palette_commands(commands, "nothing here").empty());
}

TEST(PaletteRows, LabelsAndKeys) {
  // Path elements are joined with " | ", a colon leads to the brief, and a full stop leads to the
  // doc.
  EXPECT_EQ(palette_row_label(make("Copy", {"Edit", "Clipboard"}, "Copy the selection")),
            "Edit | Clipboard: Copy. Copy the selection");
  // A doc that differs from the brief only in letter case adds no information and is dropped.
  EXPECT_EQ(palette_row_label(make("Copy", {}, "COPY")), "Copy");
  EXPECT_EQ(palette_row_label(make("Copy")), "Copy");
  // The text to match against joins the path with spaces instead of bars and ends with the
  // action's name, so typing an action name can find a command too.
  EXPECT_EQ(palette_match_label(make("Copy", {"Edit", "Clipboard"}, "doc")), "Edit Clipboard: Copy. doc Nop");

  using input_types::KeyCode;
  using input_types::Modifiers;
  ExpandedCommand keyed = make("Copy");
  // The plain Ctrl+Shift combination is listed first here and is also the one preferred when a
  // single key is shown.
  keyed.keys = {{KeyCode::Char(U'c'), Modifiers::CTRL | Modifiers::SHIFT}, {KeyCode::Char(U'c'), Modifiers::SUPER}};
  config::Config config;
  const std::string one = palette_key_label(keyed, config);
  EXPECT_EQ(one, "Shift-Ctrl-C") << "one combination by default, one without super first";
  EXPECT_EQ(palette_key_label(make("none"), config), "");
  // The limit is an upper bound: with two keys and a limit of five, both appear, separated by a
  // comma and a space.
  config.palette_max_key_assigments_for_action = 5;
  EXPECT_EQ(palette_key_label(keyed, config), "Shift-Ctrl-C, Super-C");
}

// What the palette shows of the default commands: the product's name, not
// the Lua module's, words spelled right, and with the one key shown by
// default a binding that the README's key table names (Ctrl+Shift+R, where
// Super+R showed, which many desktops keep for themselves).
TEST(PaletteRows, TheDefaultCommandsShowTheProductsNameAndTheREADMEsKeys) {
  config::Config config;
  std::map<std::string, std::pair<std::string, std::string>, std::less<>> shown;
  for (const ExpandedCommand& command : commands::CommandDef::default_commands(config)) {
    const std::string row = palette_row_label(command);
    EXPECT_EQ(row.find("Corvane"), std::string::npos) << row;
    EXPECT_EQ(row.find("preceeding"), std::string::npos) << row;
    EXPECT_EQ(row.find("Mimimizes"), std::string::npos) << row;
    const std::string keys = palette_key_label(command, config);
    EXPECT_EQ(keys.find("Super"), std::string::npos) << row << ": " << keys;
    // try_emplace keeps the first command of a given brief, so a later one with the same title
    // cannot replace the row being checked.
    shown.try_emplace(command.brief, row, keys);
  }
  const std::array<std::string, 3> expected[] = {
      {"Reload configuration", "tondrel-tty: Reload configuration. Reloads the configuration file",
       "Shift-Ctrl-R"},
      {"New Tab", "Shell: New Tab. Create a new tab in the same domain as the current pane",
       "Shift-Ctrl-T"},
      {"Copy to clipboard", "Edit: Copy to clipboard. Copies text to the clipboard",
       "Shift-Ctrl-C"},
      {"Paste from clipboard", "Edit: Paste from clipboard. Pastes text from the clipboard",
       "Shift-Ctrl-V"},
      {"Activate the tab to the left",
       "Window | Select Tab: Activate the tab to the left. Activates the tab to the left. If "
       "this is the left-most tab then cycles around and activates the right-most tab",
       "Shift-Ctrl-Tab"},
  };
  for (const auto& [brief, row, keys] : expected) {
    // This must come before the lookups, since operator[] on the map would insert an empty entry
    // for an unknown brief and the comparison would then report misleading texts.
    ASSERT_TRUE(shown.contains(brief)) << brief;
    EXPECT_EQ(shown[brief].first, row);
    EXPECT_EQ(shown[brief].second, keys) << brief;
  }
}

TEST(PaletteRows, TheKeysOfTheDefaultCommandsAsKeyCaps) {
  config::Config config;
  // High enough to show several bindings of one command; the entry for the tab to the left fills
  // all five places.
  config.palette_max_key_assigments_for_action = 5;
  std::map<std::string, std::string, std::less<>> keys;
  for (const ExpandedCommand& command : commands::CommandDef::default_commands(config)) {
    keys.try_emplace(command.brief, palette_key_label(command, config));
  }
  // Each binding once: its expansions with and without the folded Shift
  // show the same caps.
  const std::pair<std::string, std::string> expected[] = {
      {"Activate Command Palette", "Shift-Ctrl-P"},
      {"New Tab", "Shift-Ctrl-T, Super-T"},
      {"Copy to clipboard", "Shift-Ctrl-C, Copy, Super-C"},
      {"Activate the tab to the left",
       "Shift-Ctrl-Tab, Ctrl-PageUp, Shift-Super-[, Shift-Super-{, Super-{"},
      {"Move tab one place to the left", "Shift-Ctrl-PageUp"},
      {"Activate Pane Left", "Shift-Ctrl-\u2190"},
      {"Toggle full screen mode", "Alt-Enter"},
  };
  for (const auto& [brief, text] : expected) {
    ASSERT_TRUE(keys.contains(brief)) << brief;
    EXPECT_EQ(keys[brief], text) << brief;
  }
  // The same binding that reads "Shift-Ctrl-P" above is now drawn as two glyphs and the letter,
  // separated by spaces instead of dashes.
  config.ui_key_cap_rendering = input_types::UIKeyCapRendering::AppleSymbols;
  config.palette_max_key_assigments_for_action = 1;
  for (const ExpandedCommand& command : commands::CommandDef::default_commands(config)) {
    // The table above has already asserted that a command with this title exists, so the check
    // inside is reached.
    if (command.brief == "Activate Command Palette") {
      EXPECT_EQ(palette_key_label(command, config), "\U000F0636 \U000F0634 P");
    }
  }
}

TEST(PaletteUserEntries, ConvertsTablesAndNamesWhatIsWrong) {
  using dynamic_value::Array;
  using dynamic_value::Object;
  using dynamic_value::Value;
  // Leaves out doc and keys on purpose: the conversion must turn them into an empty string and an
  // empty list.
  Object good;
  good.insert(Value("brief"), Value("Say hi"));
  good.insert(Value("action"), Value("Nop"));
  good.insert(Value("icon"), Value("md_git"));
  auto entries = user_palette_entries(Value(Array{{Value(good)}}));
  // Stops the test before the result is dereferenced, which is valid only when it holds entries.
  ASSERT_TRUE(entries) << entries.error().to_string();
  ASSERT_EQ(entries->size(), 1u);
  EXPECT_EQ((*entries)[0].brief, "Say hi");
  EXPECT_EQ((*entries)[0].doc, "");
  EXPECT_EQ((*entries)[0].icon, "md_git");
  EXPECT_TRUE((*entries)[0].keys.empty());

  // The error must name both the type wanted and the type found, so that a user can locate the
  // mistake in the configuration.
  auto not_table = user_palette_entries(Value(Array{{Value(true)}}));
  ASSERT_FALSE(not_table);
  EXPECT_NE(not_table.error().to_string().find("UserPaletteEntry"), std::string::npos);
  EXPECT_NE(not_table.error().to_string().find("Bool"), std::string::npos) << not_table.error().to_string();
  Object no_action;
  no_action.insert(Value("brief"), Value("x"));
  // The brief alone is not enough; the error names the absent field.
  auto missing = user_palette_entries(Value(Array{{Value(no_action)}}));
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().to_string().find("action"), std::string::npos);

  // An empty Lua table and nil add nothing; one entry not wrapped in a list
  // is an error.
  for (const Value& nothing : {Value(Object{}), Value()}) {
    auto none = user_palette_entries(nothing);
    ASSERT_TRUE(none) << none.error().to_string();
    EXPECT_TRUE(none->empty());
  }
  EXPECT_FALSE(user_palette_entries(Value(good)));
}

}  // namespace
}  // namespace gui::command_palette
