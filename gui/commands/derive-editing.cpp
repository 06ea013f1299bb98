// Commands of the clipboard, selection, scrolling, search and copy mode.

#include <fmt/format.h>

#include "config/actions/assignment-records.h"
#include "config/actions/clipboard-args.h"
#include "config/actions/search-pattern.h"
#include "dynamic-value/debug-text.h"
#include "gui/commands/command-texts.h"
#include "gui/commands/derive-parts.h"

namespace gui::commands::derive {
namespace {

using config::ClipboardCopyDestination;
using config::KeyAssignment;

// Serves both CopyTo and CopyTextTo, so the two show the same titles and keys for the same
// destination. The combined destination leaves the switch and shares the final return, which means
// every path yields a command.
CommandDef copy_to(ClipboardCopyDestination destination) {
  switch (destination) {
    case ClipboardCopyDestination::Clipboard:
      // The first pair alone leads to two shown bindings: the palette test expects Shift-Ctrl-C,
      // Copy and Super-C from these two entries.
      return command("Copy to clipboard", "Copies text to the clipboard",
                     {{kSuper, "c"}, {Modifiers::NONE, "Copy"}}, {"Edit"}, "md_content_copy");
    case ClipboardCopyDestination::PrimarySelection:
      // Ctrl+Insert also stands under the combined destination below. The default list contains
      // only the primary and the clipboard variants, so the two do not compete for the key there.
      return command("Copy to primary selection", "Copies text to the primary selection",
                     {{Modifiers::CTRL, "Insert"}}, {"Edit"}, "md_content_copy");
    case ClipboardCopyDestination::ClipboardAndPrimarySelection:
      break;
  }
  return command("Copy to clipboard and primary selection",
                 "Copies text to the clipboard and the primary selection",
                 {{Modifiers::CTRL, "Insert"}}, {"Edit"}, "md_content_copy");
}

CommandDef paste_from(config::ClipboardPasteSource source) {
  if (source == config::ClipboardPasteSource::Clipboard) {
    return command("Paste from clipboard", "Pastes text from the clipboard",
                   {{kSuper, "v"}, {Modifiers::NONE, "Paste"}}, {"Edit"}, "md_content_paste");
  }
  return command("Paste primary selection", "Pastes text from the primary selection",
                 {{Modifiers::SHIFT, "Insert"}}, {"Edit"}, "md_content_paste");
}

// Only exactly one page in either direction has a key and the singular wording, and those are the
// two values in the default list. Other amounts get a generated title without a key.
CommandDef scroll_by_page(double pages) {
  if (pages == -1.0) {
    return command("Scroll Up One Page", "Scrolls the viewport up by 1 page",
                   {{Modifiers::SHIFT, "PageUp"}}, {"View"});
  }
  if (pages == 1.0) {
    return command("Scroll Down One Page", "Scrolls the viewport down by 1 page",
                   {{Modifiers::SHIFT, "PageDown"}}, {"View"});
  }
  // The sign moves into the word and the number is printed without it: -2.5 gives "Scroll Up 2.5
  // Page(s)" and 0.5 gives "Scroll Down 0.5 Page(s)". Zero is not negative, so it reads as down.
  const std::string count = shortest_number_text(pages < 0 ? -pages : pages);
  if (pages < 0) {
    return command(fmt::format("Scroll Up {} Page(s)", count),
                   fmt::format("Scrolls the viewport up by {} pages", count), {}, {"View"});
  }
  return command(fmt::format("Scroll Down {} Page(s)", count),
                 fmt::format("Scrolls the viewport down by {} pages", count), {}, {"View"});
}

// Zero counts as "down", in line with scroll_by_page.
std::string_view up_or_down(std::int64_t n) { return n < 0 ? "up" : "down"; }

}  // namespace

// Returns true exactly when the kind has a case here, and then out holds a command. On false, out
// is untouched and the caller goes on to the next part. Each dereferenced get relies on the action
// carrying the argument type that belongs to its kind.
bool editing(const KeyAssignment& action, std::optional<CommandDef>& out) {
  switch (action.kind()) {
    case K::CopyTo:
      out = copy_to(*action.get<ClipboardCopyDestination>());
      return true;
    case K::CopyTextTo:
      out = copy_to(action.get<config::CopyTextTo>()->destination);
      return true;
    case K::PasteFrom:
      out = paste_from(*action.get<config::ClipboardPasteSource>());
      return true;
    case K::SendString:
      // The configured string goes into the title as it stands, between backquotes, so a long
      // string makes a long title.
      out = same(fmt::format("Sends `{}` to the active pane, as though you typed it",
                             *action.get<std::string>()),
                 {}, {}, "md_keyboard_variant");
      return true;
    case K::SendKey:
      // The key is a structured value without a text of its own here, so its debug form stands in
      // the title.
      out = same(fmt::format("Sends {} to the active pane, as though you typed it",
                             dynamic_value::debug_text(*action.get<config::KeyNoAction>())),
                 {}, {}, "md_keyboard_variant");
      return true;
    case K::ScrollByPage:
      out = scroll_by_page(action.get<dynamic_value::NotNan>()->value());
      return true;
    case K::ScrollByLine: {
      const std::int64_t n = *action.get<std::int64_t>();
      // Direction and size are split: -3 gives "Scroll up 3 line(s)". Using magnitude keeps this
      // correct for the most negative value, whose absolute value does not fit the signed type.
      out = command(fmt::format("Scroll {} {} line(s)", up_or_down(n), magnitude(n)),
                    fmt::format("Scrolls the viewport {} by {} line(s)", up_or_down(n),
                                magnitude(n)),
                    {}, {});
      return true;
    }
    case K::ScrollByCurrentEventWheelDelta:
      out = same("Scrolls based on the mouse wheel position in the current mouse event", {}, {});
      return true;
    case K::ScrollToPrompt: {
      const std::int64_t n = *action.get<std::int64_t>();
      // The title counts and the doc uses an ordinal: -2 gives "Scroll up 2 prompt(s)" and "to the
      // 2nd semantic prompt zone". The ordinal is the unsigned one because magnitude can return
      // 2^63.
      out = command(fmt::format("Scroll {} {} prompt(s)", up_or_down(n), magnitude(n)),
                    fmt::format("Scrolls the viewport {} to the {} semantic prompt zone in that "
                                "direction",
                                up_or_down(n), unsigned_ordinal(magnitude(n))),
                    {}, {}, "oct_terminal");
      return true;
    }
    case K::ScrollToTop:
      out = command("Scroll to the top", "Scrolls to the top of the viewport", {}, {"View"},
                    "md_format_align_top");
      return true;
    case K::ScrollToBottom:
      out = command("Scroll to the bottom", "Scrolls to the bottom of the viewport", {}, {"View"},
                    "md_format_align_bottom");
      return true;
    case K::ClearScrollback:
      // A two-way choice: any mode other than ScrollbackOnly gets the text about clearing the
      // viewport too. Only the milder variant has a default key, so the screen is not emptied by
      // that shortcut.
      out = *action.get<config::ScrollbackEraseMode>() ==
                    config::ScrollbackEraseMode::ScrollbackOnly
                ? command("Clear scrollback",
                          "Clears any text that has scrolled out of the viewport of the current "
                          "pane",
                          {{kSuper, "k"}}, {"Edit"}, "cod_clear_all")
                : command("Clear the scrollback and viewport",
                          "Removes all content from the screen and scrollback", {}, {"Edit"},
                          "cod_clear_all");
      return true;
    case K::Search:
      out = command("Search pane output", "Enters the search mode UI for the current pane", {},
                    {}, "oct_search");
      // Every search shares the title, but only the one that starts from the current selection
      // gets the key and the menu entry. That is the pattern in the default list; searches with
      // other patterns stay without either. The command must already be in out, because the two
      // fields are replaced in place.
      if (action.get<config::Pattern>()->kind == config::Pattern::Kind::CurrentSelectionOrEmptyString) {
        out->keys = {{kSuper, "f"}};
        out->menubar = {"Edit"};
      }
      return true;
    case K::ActivateCopyMode:
      // The "x" key goes with Ctrl+Shift directly, not with kSuper as for copy and paste.
      out = command("Activate Copy Mode",
                    "Enter mouse-less copy mode to select text using only the keyboard",
                    {{kCtrlShift, "x"}}, {"Edit"}, "md_content_copy");
      return true;
    case K::SelectTextAtMouseCursor:
      // The mode's name ends the sentence, as in "using Word", so bindings that differ only in
      // mode can be told apart.
      out = same(fmt::format("Selects text at the mouse cursor location using {}",
                             selection_mode_name(*action.get<config::SelectionMode>())),
                 {}, {});
      return true;
    case K::ExtendSelectionToMouseCursor:
      out = same(fmt::format("Extends the selection text to the mouse cursor location using {}",
                             selection_mode_name(*action.get<config::SelectionMode>())),
                 {}, {});
      return true;
    case K::ClearSelection:
      out = same("Clears the selection in the current pane", {}, {});
      return true;
    case K::CompleteSelection: {
      // The view is formatted into owned strings straight away, so the command does not depend on
      // it afterwards.
      const std::string_view to = copy_destination_name(*action.get<ClipboardCopyDestination>());
      out = command(fmt::format("Completes selection, and copy {}", to),
                    fmt::format("Completes text selection using the mouse, and copies to {}", to),
                    {}, {});
      return true;
    }
    case K::CompleteSelectionOrOpenLinkAtMouseCursor: {
      const std::string_view to = copy_destination_name(*action.get<ClipboardCopyDestination>());
      out = command(fmt::format("Open a URL or Completes selection by copying to {}", to),
                    fmt::format("If the mouse is over a link, open it, otherwise, completes text "
                                "selection using the mouse, and copies to {}",
                                to),
                    {}, {});
      return true;
    }
    case K::QuickSelect:
      out = command("Enter QuickSelect mode", "Activates the quick selection UI for the current pane",
                    {{kCtrlShift, "Space"}}, {"Edit"});
      return true;
    case K::QuickSelectArgs:
      // Same title and doc as plain QuickSelect, but no key and no menu path, so the default
      // shortcut belongs to the variant without arguments alone.
      out = command("Enter QuickSelect mode", "Activates the quick selection UI for the current pane",
                    {}, {});
      return true;
    case K::ActivateKeyTable:
      // Only the table's name is shown; two actions that activate the same table with other
      // settings read alike.
      out = same(fmt::format("Activate key table `{}`", action.get<config::ActivateKeyTable>()->name),
                 {}, {});
      return true;
    case K::PopKeyTable:
      out = same("Pop the current key table", {}, {});
      return true;
    case K::ClearKeyTableStack:
      out = command("Clear the key table stack", "Removes all entries from the stack", {},
                    {"Edit"});
      return true;
    case K::CopyMode:
      // The title is the debug text of the copy mode step, and the doc stays empty. The two path
      // elements nest these entries, which a row label shows as "Edit | Copy Mode".
      out = command(dynamic_value::debug_text(*action.get<config::CopyModeAssignment>()), "", {},
                    {"Edit", "Copy Mode"});
      return true;
    case K::CharSelect:
      // The arguments are not read, so each CharSelect action has this title and key whatever its
      // settings.
      out = command("Enter Emoji / Character selection mode",
                    "Activates the character selection UI for the current pane",
                    {{kCtrlShift, "u"}}, {"Edit"}, "md_sticker_emoji");
      return true;
    case K::ActivateCommandPalette:
      out = command("Activate Command Palette", "Shows the command palette modal",
                    {{kCtrlShift, "p"}}, {"Edit"});
      return true;
    // Covers every kind that belongs to another part. A newly added kind also lands here without a
    // compile error; if no part knows it, it surfaces as the warning in default_commands, and only
    // when it is a default action.
    default:
      return false;
  }
}

}  // namespace gui::commands::derive
