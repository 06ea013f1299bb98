// The derivation of commands from actions: every variant and the argument
// cases that change the title, menu path or icon, typed from the command
// table.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/actions/key-assignment.h"
#include "gui/commands/command-def.h"
#include "gui/commands/default-actions.h"
#include "gui/input-map/tests/toml-config.h"

namespace gui::commands {
namespace {

using gui::input_map::testing::action;

// Derives command definitions from actions, most of them parsed from configuration syntax, and
// compares the results with literals. A first table checks title, menu path and icon and records
// the kinds it meets, so that a kind without a row fails the test; a second checks descriptions
// and key counts. Separate tests handle titles that embed generated text and addresses held in
// constants. The helper here flattens a menu path into one string such as "Window > Select Tab",
// with "" for a command that has no path.
std::string joined(const std::vector<std::string_view>& parts) {
  std::string out;
  for (std::string_view part : parts) {
    if (!out.empty()) out += " > ";
    out += part;
  }
  return out;
}

TEST(DeriveCommand, EveryVariant) {
  struct Case {
    // Parsed by action() into a KeyAssignment. A kind has several rows where its argument changes
    // the outcome, and the text also serves as the trace shown on failure.
    const char* action;  // configuration syntax
    // An empty string is not the same as nullptr: Multiple with an empty list does derive a
    // command, whose title is "".
    const char* brief;   // nullptr: no command
    // The whole menu path, as joined() writes it. The default states an expectation too: a row
    // that stops after the title requires the command to have no menu path.
    const char* menubar = "";
    // Left out, it requires the command to have no icon, or an empty one, since the comparison
    // treats both alike.
    const char* icon = "";
  };
  // The sign of an argument picks the direction and its magnitude goes into the text:
  // MoveTabRelative = -2 gives "2 place(s) to the left", with a special title at -1. ScrollByLine
  // = 0 counts as down. Tab and window indexes start at 0 and show as ordinals from 1, so
  // ActivateTab = 8 is "9th", but ActivatePaneByIndex = 0 stays "0th". Page counts use the
  // shortest number, so 2.0 shows as 2. Arguments can also move a command in or out of the menus:
  // CloseCurrentPane is under Shell with confirm = true and has no path with false.
  const Case cases[] = {
      {R"({SpawnTab = "DefaultDomain"})", "New Tab (Default Domain)", "Shell", "md_tab_plus"},
      {R"({SpawnTab = "CurrentPaneDomain"})", "New Tab", "Shell", "md_tab_plus"},
      {R"({SpawnTab = {DomainName = "unix"}})", "New Tab (`unix` Domain)", "Shell", "md_tab_plus"},
      {R"({SpawnTab = {DomainId = 3}})", "New Tab (Domain with id 3)", "Shell", "md_tab_plus"},
      {R"("SpawnWindow")", "New Window", "Shell", "cod_empty_window"},
      {R"("ToggleFullScreen")", "Toggle full screen mode", "View", "md_fullscreen"},
      {R"("ToggleAlwaysOnTop")", "Toggle always on Top", "Window"},
      {R"("ToggleAlwaysOnBottom")", "Toggle always on Bottom", "Window"},
      {R"({SetWindowLevel = "Normal"})", "Normal", "Window > Level"},
      {R"({SetWindowLevel = "AlwaysOnTop"})", "Always on Top", "Window > Level"},
      {R"({SetWindowLevel = "AlwaysOnBottom"})", "Always on Bottom", "Window > Level"},
      {R"({CopyTo = "ClipboardAndPrimarySelection"})", "Copy to clipboard and primary selection",
       "Edit", "md_content_copy"},
      {R"({CopyTextTo = {text = "x", destination = "PrimarySelection"}})",
       "Copy to primary selection", "Edit", "md_content_copy"},
      {R"({PasteFrom = "Clipboard"})", "Paste from clipboard", "Edit", "md_content_paste"},
      {R"({ActivateTabRelative = 2})", "Activate the 3rd tab to the right"},
      {R"({ActivateTabRelative = -3})", "Activate the 4th tab to the left"},
      {R"({ActivateTabRelativeNoWrap = -1})", "Activate the tab to the left (no wrapping)"},
      {R"({ActivateTabRelativeNoWrap = 5})", "Activate the 6th tab to the right"},
      {R"("IncreaseFontSize")", "Increase font size", "View > Font Size", "md_format_size"},
      {R"("DecreaseFontSize")", "Decrease font size", "View > Font Size", "md_format_size"},
      {R"("ResetFontSize")", "Reset font size", "View > Font Size", "md_format_size"},
      {R"("ResetFontAndWindowSize")", "Reset the window and font size", "View > Font Size",
       "md_format_size"},
      {R"({ActivateTab = 8})", "Activate 9th Tab", "Window > Select Tab"},
      {R"({ActivateTab = 10})", "Activate 11th Tab", "Window > Select Tab"},
      {R"({ActivateTab = 20})", "Activate 21st Tab", "Window > Select Tab"},
      {R"({ActivateTab = -1})", "Activate right-most tab", "Window > Select Tab"},
      {R"("ActivateLastTab")", "Activate the last active tab", "Window > Select Tab"},
      {R"({SendString = "ls"})", "Sends `ls` to the active pane, as though you typed it", "",
       "md_keyboard_variant"},
      {R"("Nop")", "Does nothing"},
      {R"("DisableDefaultAssignment")", nullptr},
      {R"("Hide")", "Hide/Minimize Window", "Window", "md_window_minimize"},
      {R"("Show")", "Show/Restore Window", "", "md_window_restore"},
      {R"({CloseCurrentTab = {confirm = false}})", "Close current Tab", "", "md_close_box_outline"},
      {R"("ReloadConfiguration")", "Reload configuration", "tondrel-tty", "md_reload"},
      {R"({MoveTabRelative = 3})", "Move tab 3 place(s) to the right", "",
       "md_chevron_double_right"},
      {R"({MoveTabRelative = -2})", "Move tab 2 place(s) to the left", "",
       "md_chevron_double_left"},
      {R"({MoveTabRelative = -1})", "Move tab one place to the left", "Window > Move Tab",
       "fa_long_arrow_left"},
      {R"({MoveTab = 0})", "Move tab to index 1"},
      {R"({ScrollByPage = -0.5})", "Scroll Up 0.5 Page(s)", "View"},
      {R"({ScrollByPage = 2.0})", "Scroll Down 2 Page(s)", "View"},
      {R"({ScrollByPage = -1.0})", "Scroll Up One Page", "View"},
      {R"({ScrollByLine = 0})", "Scroll down 0 line(s)"},
      {R"({ScrollByLine = -5})", "Scroll up 5 line(s)"},
      {R"("ScrollByCurrentEventWheelDelta")",
       "Scrolls based on the mouse wheel position in the current mouse event"},
      {R"({ScrollToPrompt = -1})", "Scroll up 1 prompt(s)", "", "oct_terminal"},
      {R"("ScrollToTop")", "Scroll to the top", "View", "md_format_align_top"},
      {R"("ScrollToBottom")", "Scroll to the bottom", "View", "md_format_align_bottom"},
      {R"("ShowTabNavigator")", "Navigate tabs", "Window > Select Tab", "cod_list_flat"},
      {R"("ShowDebugOverlay")", "Show debug overlay", "Help", "cod_debug"},
      {R"("HideApplication")", "Hide Application", "tondrel-tty"},
      {R"("QuitApplication")", "Quit tondrel-tty", "tondrel-tty", "oct_stop"},
      {R"({SpawnCommandInNewTab = {label = "top"}})", "top", "", "md_tab_plus"},
      {R"({SpawnCommandInNewTab = {args = ["htop", "-d", "a b"]}})", "htop -d 'a b'", "",
       "md_tab_plus"},
      {R"({SpawnCommandInNewWindow = {label = "w"}})", "w", "", "md_open_in_new"},
      {R"({SplitHorizontal = {domain = "CurrentPaneDomain"}})", "Split Horizontally (Left/Right)",
       "Shell", "cod_split_horizontal"},
      {R"({SplitHorizontal = {domain = "DefaultDomain"}})", "Split Horizontally (Left/Right)", "",
       "cod_split_horizontal"},
      {R"({SplitVertical = {domain = "DefaultDomain"}})", "Split Vertically (Top/Bottom)", "",
       "cod_split_vertical"},
      {R"({SplitVertical = {domain = "CurrentPaneDomain", label = "down"}})", "down", "Shell",
       "cod_split_vertical"},
      {R"("ShowLauncher")", "Show the launcher", "Shell"},
      {R"({ShowLauncherArgs = {flags = "FUZZY|TABS"}})", "Show the launcher", "Shell"},
      {R"({ClearScrollback = "ScrollbackAndViewport"})", "Clear the scrollback and viewport",
       "Edit", "cod_clear_all"},
      {R"({Search = {Regex = "[0-9]+"}})", "Search pane output", "", "oct_search"},
      {R"("ActivateCopyMode")", "Activate Copy Mode", "Edit", "md_content_copy"},
      {R"({SelectTextAtMouseCursor = "SemanticZone"})",
       "Selects text at the mouse cursor location using SemanticZone"},
      {R"({ExtendSelectionToMouseCursor = "Word"})",
       "Extends the selection text to the mouse cursor location using Word"},
      {R"("OpenLinkAtMouseCursor")", "Open link at mouse cursor", "Shell"},
      {R"("ClearSelection")", "Clears the selection in the current pane"},
      {R"({CompleteSelection = "PrimarySelection"})",
       "Completes selection, and copy PrimarySelection"},
      {R"({CompleteSelectionOrOpenLinkAtMouseCursor = "Clipboard"})",
       "Open a URL or Completes selection by copying to Clipboard"},
      {R"("StartWindowDrag")", "Requests a window drag operation from the window environment", "",
       "md_drag"},
      {R"({AdjustPaneSize = ["Up", 3]})", "Resize Pane 3 cell(s) Upwards", "Window > Resize Pane"},
      {R"({AdjustPaneSize = ["Right", 1]})", "Resize Pane 1 cell(s) to the Right",
       "Window > Resize Pane"},
      {R"({AdjustPaneSize = ["Next", 1]})", nullptr},
      {R"({AdjustPaneSize = ["Prev", 1]})", nullptr},
      {R"({ActivatePaneDirection = "Right"})", "Activate Pane Right", "Window > Select Pane",
       "fa_long_arrow_right"},
      {R"({ActivatePaneDirection = "Next"})", nullptr},
      {R"({ActivatePaneDirection = "Prev"})", nullptr},
      {R"({ActivatePaneByIndex = 0})", "Activate 0th Pane"},
      {R"("TogglePaneZoomState")", "Toggle Pane Zoom", "Window", "md_fullscreen"},
      {R"({SetPaneZoomState = true})", "Zooms the current Pane", "", "md_fullscreen"},
      {R"({SetPaneZoomState = false})", "Un-Zooms the current Pane", "", "md_fullscreen"},
      {R"({CloseCurrentPane = {confirm = false}})", "Close current Pane", "",
       "md_close_box_outline"},
      {R"({CloseCurrentPane = {confirm = true}})", "Close current Pane", "Shell",
       "md_close_box_outline"},
      {R"({EmitEvent = "x"})", "Emit event `x`"},
      {R"("QuickSelect")", "Enter QuickSelect mode", "Edit"},
      {R"({QuickSelectArgs = {}})", "Enter QuickSelect mode"},
      {R"({Multiple = ["Nop", "DisableDefaultAssignment"]})",
       "Does nothing, DisableDefaultAssignment"},
      {R"({Multiple = []})", ""},
      {R"({SwitchToWorkspace = {name = "w"}})",
       "Switch to workspace `w`, spawn the default program if that workspace doesn't already "
       "exist",
       "Window > Workspace"},
      {R"({SwitchToWorkspace = {}})",
       "Spawn the default program into a new workspace and switch to it", "Window > Workspace"},
      {R"({SwitchWorkspaceRelative = -1})", "Switch to 1st previous workspace",
       "Window > Workspace"},
      {R"({SwitchWorkspaceRelative = 2})", "Switch to 2nd next workspace", "Window > Workspace"},
      {R"({ActivateKeyTable = {name = "resize"}})", "Activate key table `resize`"},
      {R"("PopKeyTable")", "Pop the current key table"},
      {R"("ClearKeyTableStack")", "Clear the key table stack", "Edit"},
      {R"({DetachDomain = "DefaultDomain"})", "Detach the default domain", "Shell > Detach",
       "md_pipe_disconnected"},
      {R"({DetachDomain = {DomainName = "u"}})", "Detach the `u` domain", "Shell > Detach",
       "md_pipe_disconnected"},
      {R"({DetachDomain = {DomainId = 7}})", "Detach the domain with id 7", "Shell > Detach",
       "md_pipe_disconnected"},
      {R"({AttachDomain = "u"})", "Attach domain `u`", "Shell > Attach", "md_pipe"},
      {R"({CopyMode = "MoveLeft"})", "MoveLeft", "Edit > Copy Mode"},
      {R"({CopyMode = {MoveByPage = 0.5}})", "MoveByPage(0.5)", "Edit > Copy Mode"},
      {R"({RotatePanes = "CounterClockwise"})", "Rotate panes CounterClockwise",
       "Window > Rotate Pane", "md_rotate_left"},
      {R"({RotatePanes = "Clockwise"})", "Rotate panes Clockwise", "Window > Rotate Pane",
       "md_rotate_right"},
      {R"({SplitPane = {direction = "Up"}})", "Split the current pane Up", "",
       "cod_split_vertical"},
      {R"({SplitPane = {direction = "Left", command = {label = "x"}}})", "x", "",
       "cod_split_horizontal"},
      {R"({PaneSelect = {mode = "MoveToNewWindow"}})", "Move a pane into its own window", "Window",
       "cod_multiple_windows"},
      {R"({PaneSelect = {}})", "Enter Pane selection mode", "Window", "cod_multiple_windows"},
      {R"({CharSelect = {}})", "Enter Emoji / Character selection mode", "Edit",
       "md_sticker_emoji"},
      {R"("ResetTerminal")", "Reset the terminal emulation state in the current pane", "Shell"},
      {R"({OpenUri = "https://example.com/"})", "Open https://example.com/ in your browser", "",
       "oct_browser"},
      {R"("ActivateCommandPalette")", "Activate Command Palette", "Edit"},
      {R"({ActivateWindow = 0})", "Activate 1st Window", "Window > Select Window"},
      {R"({ActivateWindowRelative = -1})", "Activate the preceding window",
       "Window > Select Window"},
      {R"({ActivateWindowRelative = 2})", "Activate the 3rd window forwards"},
      {R"({ActivateWindowRelative = -3})", "Activate the 4th window backwards"},
      {R"({ActivateWindowRelativeNoWrap = 1})", "Activate the next window",
       "Window > Select Window"},
      {R"({PromptInputLine = {action = "Nop"}})", "Prompt the user for a line of text"},
      {R"({InputSelector = {action = "Nop", choices = []}})",
       "Prompt the user to choose from a list"},
      {R"({Confirmation = {action = "Nop"}})", "Prompt the user for confirmation"},
  };
  // One flag for each action kind, indexed by the enum value. This relies on the kinds being
  // numbered from 0 up to kKindCount - 1.
  std::vector<bool> seen(config::KeyAssignment::kKindCount);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    const config::KeyAssignment a = action(c.action);
    // The flag is set before the outcome is looked at, so a row that expects no command covers its
    // kind as well. DisableDefaultAssignment has no other row and would otherwise be reported as
    // missing.
    seen[static_cast<std::size_t>(a.kind())] = true;
    const std::optional<CommandDef> def = CommandDef::derive_from_key_assignment(a);
    // Rows without a command have to leave the loop body here, since there is no definition for
    // the lines below to read.
    if (c.brief == nullptr) {
      EXPECT_FALSE(def);
      continue;
    }
    // The next lines dereference the result, so an empty one must not get past this point.
    // ASSERT_TRUE returns from the whole test, which means that the remaining rows and the
    // coverage check at the end do not run after such a failure.
    ASSERT_TRUE(def);
    EXPECT_EQ(def->brief, c.brief);
    EXPECT_EQ(joined(def->menubar), c.menubar);
    // value_or turns a missing icon into "", the default of the table's icon field.
    EXPECT_EQ(def->icon.value_or(""), c.icon);
  }
  // SendKey's title embeds a debug text; it has its own test.
  seen[static_cast<std::size_t>(config::KeyAssignment::Kind::SendKey)] = true;
  // A kind added to KeyAssignment without a row in the table fails here, with its name in the
  // message. The name is looked up by the same number as the flag, so variant_names() has to
  // follow the order of the enum.
  for (std::size_t kind = 0; kind < seen.size(); ++kind) {
    EXPECT_TRUE(seen[kind]) << config::KeyAssignment::variant_names()[kind] << " has no case";
  }
}

// Covers what the first table leaves out: the long description and the number of keys the
// definition itself carries. These are counted before expansion, so ActivateTab = 7 has one key
// here although the same command has four presses in the expanded default list.
TEST(DeriveCommand, DescriptionsAndKeysOfArgumentCases) {
  struct Case {
    const char* action;
    // Compared in full, punctuation included, so any change to a description in the command table
    // needs the same change here.
    const char* doc;
    // Zero means that the action exists as a command but has no default key for this particular
    // argument.
    std::size_t keys;
  };
  // Keys hang on the argument, not just on the kind. ActivateTab = 7 has a key and 8 has none;
  // CloseCurrentTab has one when it asks for confirmation and none otherwise, with the same
  // description for both; Search has one for the current selection but not for a regular
  // expression. The amount in AdjustPaneSize does not matter in this way: 9 cells to the left
  // still has its key. CopyMode shows that a description may be empty while the command exists.
  const Case cases[] = {
      {R"({ActivateTabRelative = 2})", "Activates the 3rd tab to the right. Wraps around to the other end", 0},
      {R"({ActivateTabRelativeNoWrap = 2})", "Activates the 3rd tab to the right", 0},
      {R"({ActivateTabRelative = 1})",
       "Activates the tab to the right. If this is the right-most tab then cycles around and "
       "activates the left-most tab",
       3},
      {R"({ScrollByPage = -0.5})", "Scrolls the viewport up by 0.5 pages", 0},
      {R"({ScrollToPrompt = 2})", "Scrolls the viewport down to the 2nd semantic prompt zone in that direction", 0},
      {R"({SplitVertical = {domain = "DefaultDomain"}})",
       "Split the current pane veritically into two panes, by spawning the default program into "
       "the bottom",
       0},
      {R"({SplitVertical = {domain = "CurrentPaneDomain"}})",
       "Split the current pane vertically into two panes, by spawning the default program into "
       "the bottom half",
       1},
      {R"({SpawnCommandInNewTab = {label = "top", args = ["top"]}})",
       "Spawn a new Tab with SpawnCommand label='top' domain=CurrentPaneDomain args=[\"top\"]", 0},
      {R"({CloseCurrentTab = {confirm = true}})",
       "Closes the current tab, terminating all the processes that are running in its panes.", 1},
      {R"({CloseCurrentTab = {confirm = false}})",
       "Closes the current tab, terminating all the processes that are running in its panes.", 0},
      {R"({Search = {Regex = "x"}})", "Enters the search mode UI for the current pane", 0},
      {R"({Search = "CurrentSelectionOrEmptyString"})", "Enters the search mode UI for the current pane", 1},
      {R"({ActivateWindowRelativeNoWrap = -2})", "Activates the 3rd window, moving backwards.", 0},
      {R"({SwitchWorkspaceRelative = -3})",
       "Switch to the 3rd previous workspace, ordered lexicographically by workspace name", 0},
      {R"({CopyMode = "Close"})", "", 0},
      {R"({OpenUri = "https://example.com/"})", "Open https://example.com/ in your browser", 0},
      {R"({ActivateTab = 7})", "Activates the 8th tab", 1},
      {R"({ActivateTab = 8})", "Activates the 9th tab", 0},
      {R"({AdjustPaneSize = ["Left", 9]})", "Adjusts the closest split divider to the left", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    const std::optional<CommandDef> def = CommandDef::derive_from_key_assignment(action(c.action));
    // Each row here expects a command, so unlike in the first table there is no nullptr case to
    // skip before the result is dereferenced.
    ASSERT_TRUE(def);
    EXPECT_EQ(def->doc, c.doc);
    EXPECT_EQ(def->keys.size(), c.keys);
  }
}

// A spawn title comes from the first source that yields one: the label, then the arguments quoted
// as a shell line, then the description. The first table covers the first two, with "top" from a
// label and "htop -d 'a b'" from three arguments; this test covers the fall back to the
// description.
TEST(DeriveCommand, SpawnTitles) {
  // Without a label or arguments the title is the description.
  const auto plain = CommandDef::derive_from_key_assignment(action(R"({SpawnCommandInNewTab = {}})"));
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->brief, plain->doc);
  // rfind with position 0 can match nowhere but at the start, so a result of 0 means that the
  // title begins with this text. What follows the prefix is left open.
  EXPECT_EQ(plain->brief.rfind("Spawn a new Tab with SpawnCommand", 0), 0u) << plain->brief;
  // An argument that cannot be one shell word gives no label.
  config::SpawnCommand spawn;
  // The explicit length keeps the NUL and the "b" after it; built from the literal alone, the
  // string would end at "a" and could be quoted without trouble. A shell word cannot contain a
  // NUL, so quoting the arguments fails.
  spawn.args = std::vector<std::string>{std::string("a\0b", 3)};
  const auto unquotable = CommandDef::derive_from_key_assignment(
      config::KeyAssignment(config::KeyAssignment::Kind::SpawnCommandInNewWindow, spawn));
  ASSERT_TRUE(unquotable);
  // The failed quoting must not lose the command or leave a blank title: the definition is still
  // derived and takes its description as the title, as if there were no arguments.
  EXPECT_EQ(unquotable->brief, unquotable->doc);
}

// The middle of this title is debug output, so the test pins the pieces around it instead of the
// full string: the start, the fixed ending, and the modifier somewhere between. A change in how
// the key is printed passes as long as those pieces stay.
TEST(DeriveCommand, SendKeyShowsTheKeyAndModifiers) {
  const auto def =
      CommandDef::derive_from_key_assignment(action(R"({SendKey = {key = "a", mods = "CTRL"}})"));
  ASSERT_TRUE(def);
  // Title and description are the same text for this kind, so the checks on the title below hold
  // for the description too.
  EXPECT_EQ(def->brief, def->doc);
  EXPECT_EQ(def->icon.value_or(""), "md_keyboard_variant");
  EXPECT_EQ(def->brief.rfind("Sends KeyNoAction", 0), 0u) << def->brief;
  // The position of the modifier within the debug text is not fixed, so its mere presence is
  // enough.
  EXPECT_NE(def->brief.find("CTRL"), std::string::npos) << def->brief;
  EXPECT_TRUE(def->brief.ends_with(" to the active pane, as though you typed it")) << def->brief;
}

// OpenUri normally gives a title that quotes the address, with a browser icon and no menu path.
// The three addresses here are matched by value and get a title and icon of their own and a place
// in the Help menu.
TEST(DeriveCommand, TheHelpAddressesAreRecognised) {
  struct Case {
    // Taken from the constants in default-actions.h and not typed out, so the rows stay right when
    // an address changes there.
    std::string_view uri;
    const char* brief;
    const char* icon;
  };
  const Case cases[] = {
      {kDocumentationUri, "Documentation", "md_help"},
      {kDiscussionsUri, "Discuss on GitHub", "oct_comment_discussion"},
      {kIssuesUri, "Search or report issue on GitHub", "fa_ticket"},
  };
  for (const Case& c : cases) {
    // The action is built directly from the constant, with no configuration text to parse. The
    // view is copied into a std::string to serve as the action's argument.
    const auto def = CommandDef::derive_from_key_assignment(
        config::KeyAssignment(config::KeyAssignment::Kind::OpenUri, std::string(c.uri)));
    ASSERT_TRUE(def);
    EXPECT_EQ(def->brief, c.brief);
    // The menu path sets these apart from other addresses, for which the first table expects none.
    EXPECT_EQ(joined(def->menubar), "Help");
    EXPECT_EQ(def->icon.value_or(""), c.icon);
  }
}

}  // namespace
}  // namespace gui::commands
