/*
 * Holds the one-line description of each key action as a compile-time table of name and text, and
 * hands it out as a read-only view. The reference text walks the action names of KeyAssignment and
 * looks each one up here by exact, case-sensitive spelling, so the order of entries has no effect
 * on the document. The lookup stops at the first match, so a name needs just one entry. The same
 * table goes through the two checks of summaries.cpp, which compare it with the action names in
 * both directions. Adding, renaming or removing an action therefore means changing its entry here
 * too.
 */
#include <array>

#include "config/reference/summaries.h"

namespace config::reference {

namespace {

// One line for each key action; a test fails when an action has none or a
// line names no action.
constexpr std::array kActionSummaries = {
    Summary{
        "SpawnTab",
        "Open a new tab in a domain ('CurrentPaneDomain', 'DefaultDomain' or {DomainName = ...})."},
    Summary{"SpawnWindow", "Open a new window in the default domain."},
    Summary{"ToggleFullScreen", "Enter or leave full screen."},
    Summary{"ToggleAlwaysOnTop", "Keep the window above the others, or stop."},
    Summary{"ToggleAlwaysOnBottom", "Keep the window below the others, or stop."},
    Summary{"SetWindowLevel",
            "Set the window's level: 'AlwaysOnBottom', 'Normal' or 'AlwaysOnTop'."},
    Summary{
        "CopyTo",
        "Copy the selection to 'Clipboard', 'PrimarySelection' or 'ClipboardAndPrimarySelection'."},
    Summary{"CopyTextTo", "Copy the given text: {text = ..., destination = ...}."},
    Summary{"PasteFrom", "Paste from 'Clipboard' or 'PrimarySelection'."},
    Summary{"ActivateTabRelative",
            "Move to the tab so many places to the right (negative: left), wrapping round."},
    Summary{"ActivateTabRelativeNoWrap",
            "As ActivateTabRelative, stopping at the first and the last tab."},
    Summary{"IncreaseFontSize", "Make the font bigger."},
    Summary{"DecreaseFontSize", "Make the font smaller."},
    Summary{"ResetFontSize", "Set the font size back to font_size."},
    Summary{"ResetFontAndWindowSize",
            "Set the font size and the window's size back to the configuration's."},
    Summary{"ActivateTab", "Move to the tab of this index (negative: from the right)."},
    Summary{"ActivateLastTab", "Move to the tab that was active before."},
    Summary{"SendString", "Send the text to the pane as if typed."},
    Summary{"SendKey", "Send a key to the pane: {key = ..., mods = ...}."},
    Summary{"Nop", "Do nothing (and so swallow the key)."},
    Summary{"DisableDefaultAssignment",
            "Take the default binding of this key away, passing the key to the pane."},
    Summary{"Hide", "Minimise the window."},
    Summary{"Show", "Show the window and bring it to the front."},
    Summary{"CloseCurrentTab", "Close the active tab: {confirm = true} asks first."},
    Summary{"ReloadConfiguration", "Read the configuration file again."},
    Summary{"MoveTabRelative", "Move the active tab so many places to the right (negative: left)."},
    Summary{"MoveTab", "Move the active tab to this index."},
    Summary{"ScrollByPage",
            "Scroll by so many pages (negative: up); fractions scroll part of a page."},
    Summary{"ScrollByLine", "Scroll by so many lines (negative: up)."},
    Summary{"ScrollByCurrentEventWheelDelta",
            "Scroll by the mouse wheel's step (for mouse bindings)."},
    Summary{"ScrollToPrompt", "Scroll to the shell prompt so many prompts down (negative: up)."},
    Summary{"ScrollToTop", "Scroll to the top of the scrollback."},
    Summary{"ScrollToBottom", "Scroll to the bottom."},
    Summary{"ShowTabNavigator", "Show the tabs to choose one."},
    Summary{"ShowDebugOverlay", "Show the debug overlay: the log and a Lua prompt."},
    Summary{"HideApplication", "Hide every window of the program."},
    Summary{"QuitApplication",
            "End the program (asking first, as window_close_confirmation says)."},
    Summary{"SpawnCommandInNewTab", "Run a SpawnCommand in a new tab."},
    Summary{"SpawnCommandInNewWindow", "Run a SpawnCommand in a new window."},
    Summary{"SplitHorizontal",
            "Split the pane side by side, the new pane on the right, running a SpawnCommand."},
    Summary{"SplitVertical",
            "Split the pane one above the other, the new pane below, running a SpawnCommand."},
    Summary{"ShowLauncher",
            "Show the launcher: domains, tabs, workspaces, launch_menu and key actions."},
    Summary{"ShowLauncherArgs",
            "Show the launcher with some of its parts: {flags = 'FUZZY|TABS', title = ...}."},
    Summary{"ClearScrollback",
            "Erase the scrollback ('ScrollbackOnly') or the screen too ('ScrollbackAndViewport')."},
    Summary{"Search",
            "Search the scrollback: 'CurrentSelectionOrEmptyString', {CaseSensitiveString = ...}, "
            "{CaseInSensitiveString = ...} or {Regex = ...}."},
    Summary{"ActivateCopyMode", "Enter copy mode: select with the keyboard."},
    Summary{"SelectTextAtMouseCursor",
            "Select at the mouse: 'Cell', 'Word', 'Line', 'SemanticZone' or 'Block' (for mouse "
            "bindings)."},
    Summary{"ExtendSelectionToMouseCursor",
            "Extend the selection to the mouse in one of the same modes (for mouse bindings)."},
    Summary{"OpenLinkAtMouseCursor", "Open the link under the mouse."},
    Summary{"ClearSelection", "Clear the selection."},
    Summary{"CompleteSelection",
            "End a mouse selection and copy it to the destination (for mouse bindings)."},
    Summary{"CompleteSelectionOrOpenLinkAtMouseCursor",
            "As CompleteSelection, or open the link when nothing was selected."},
    Summary{"StartWindowDrag", "Move the window with the mouse (for mouse bindings)."},
    Summary{"AdjustPaneSize",
            "Move the pane's edge: {'Left', 5} (Left, Right, Up, Down and so many cells)."},
    Summary{"ActivatePaneDirection",
            "Move to the pane in a direction: 'Left', 'Right', 'Up', 'Down', 'Next' or 'Prev'."},
    Summary{"ActivatePaneByIndex", "Move to the pane of this index in the tab."},
    Summary{"TogglePaneZoomState", "Zoom the pane to the whole tab, or back."},
    Summary{"SetPaneZoomState", "Zoom the pane (true) or unzoom it (false)."},
    Summary{"CloseCurrentPane", "Close the active pane: {confirm = true} asks first."},
    Summary{"EmitEvent",
            "Run the handlers of this event name (corvane.on) with the window and the pane."},
    Summary{"QuickSelect",
            "Label the words, links and hashes on the screen; typing a label copies it."},
    Summary{"QuickSelectArgs",
            "Quick select with patterns, an alphabet, a scope or an action of its own."},
    Summary{"Multiple", "Perform a list of actions, one after the other."},
    Summary{"SwitchToWorkspace", "Switch to a workspace, creating it: {name = ..., spawn = ...}."},
    Summary{"SwitchWorkspaceRelative",
            "Switch to the workspace so many places on (negative: back)."},
    Summary{"ActivateKeyTable",
            "Push a table of key_tables: {name = ..., one_shot = ..., timeout_milliseconds = ..., "
            "until_unknown = ...}."},
    Summary{"PopKeyTable", "Pop the key table that came last."},
    Summary{"ClearKeyTableStack", "Pop every key table."},
    Summary{"DetachDomain",
            "Detach a domain's windows ('CurrentPaneDomain' or {DomainName = ...}); the server "
            "keeps its panes."},
    Summary{"AttachDomain", "Attach a domain by name: its windows open here."},
    Summary{"CopyMode",
            "Perform a copy-mode move or command (for copy_mode and search_mode key tables)."},
    Summary{"RotatePanes", "Rotate the panes of the tab: 'Clockwise' or 'CounterClockwise'."},
    Summary{"SplitPane",
            "Split the pane: {direction = 'Left'|'Right'|'Up'|'Down', size = ..., command = ..., "
            "top_level = ...}."},
    Summary{"PaneSelect",
            "Label the panes and pick one to activate, swap with or move: {mode = ..., alphabet = "
            "...}."},
    Summary{"CharSelect", "Show the character selector (emoji and symbols) and paste the choice."},
    Summary{"ResetTerminal", "Reset the pane's terminal state."},
    Summary{"OpenUri", "Open a URI with the desktop's handler."},
    Summary{"ActivateCommandPalette", "Show the command palette."},
    Summary{"ActivateWindow", "Move to the window of this index."},
    Summary{"ActivateWindowRelative", "Move to the window so many places on, wrapping round."},
    Summary{"ActivateWindowRelativeNoWrap",
            "As ActivateWindowRelative, stopping at the first and the last window."},
    Summary{"PromptInputLine",
            "Ask for a line of text and pass it to a Lua callback: {description = ..., action = "
            "corvane.action_callback(...)}."},
    Summary{"InputSelector",
            "Let the user choose from a list and pass the choice to a Lua callback: {title = ..., "
            "choices = ..., action = ...}."},
    Summary{
        "Confirmation",
        "Ask yes or no and perform an action on yes: {message = ..., action = ..., cancel = ...}."},
};

}  // namespace

// The span refers to the table and copies nothing. It stays valid for the whole run because the
// array has static storage and its views point at string literals. The array's length is deduced
// from its entries, so a new entry reaches callers without a count to change. Each text is placed
// as it stands after the action's name and a colon in a Markdown bullet, followed by a line end:
// it has to stay on one line and bring its own full stop. For example, Nop gives a bullet ending
// in "Do nothing (and so swallow the key)."
std::span<const Summary> action_summaries() { return kActionSummaries; }

}  // namespace config::reference
