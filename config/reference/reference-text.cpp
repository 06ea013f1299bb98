/*
 * Builds the whole Markdown reference in one string: the introduction, a section for each option
 * family, the key actions and the copy-mode commands. Names, types and deprecations come from the
 * option and action tables, defaults from a default Config converted to a dynamic value, and
 * descriptions from the summary tables. These sources are joined partly by name and partly by
 * position, so the order of the parallel lists matters. Each part appends to the same string and
 * starts with a blank line, so configuration_reference fixes the order of the document.
 */
#include "config/reference/reference-text.h"

#include <array>
#include <span>
#include <string_view>

#include <fmt/format.h>

#include "config/actions/copy-mode-assignment.h"
#include "config/actions/key-assignment.h"
#include "config/reference/lua-text.h"
#include "config/reference/summaries.h"
#include "config/schema/config.h"
#include "config/schema/option-families.h"

namespace config::reference {

namespace {

// The headings of the option families, in table order.
constexpr std::array<std::string_view, 5> kFamilyHeadings = {
    "Fonts, metrics, decorations and colours",
    "Programs, terminal features, font back ends and domains",
    "Keys, mouse, quick select, tab bar and window background",
    "Animation, input, notifications, updates and selection",
    "Focus, caches, bells, Unicode, default domains and limits"};
// Stops the build when a family is added or removed without its heading. It compares the counts
// alone: the order must be kept in step by hand, since append_options pairs heading and family by
// position.
static_assert(kFamilyHeadings.size() == std::tuple_size_v<decltype(option_families())>);

// Defaults longer than this are described, not written out.
constexpr std::size_t kMaxInlineDefault = 80;

constexpr std::string_view kIntroduction =
    "# Configuration reference\n"
    "\n"
    "<!-- Written from the configuration's own option table by config/reference/; do not "
    "edit. -->\n"
    "\n"
    "Every option of the table that the configuration file returns, with what it takes, its "
    "default and what it does. The Lua API (events, the `corvane` module, the window, tab and "
    "pane objects) is described in [lua-api.md](lua-api.md).\n"
    "\n"
    "A type \"X, or nil\" may be left out or set to nil; a \"list of X\" is a Lua list "
    "`{ a, b }`, a \"table of X by name\" a table `{ name = x }`. An option given on the "
    "command line, `--config NAME=VALUE`, takes a Lua expression: "
    "`--config 'color_scheme=\"Dracula\"'`, `--config font_size=14`.\n";

// Scans the table and returns the first line whose name matches exactly. A name with no entry gets
// a visible placeholder instead of an error, so the text can still be made; the tests report such
// names through names_without_summary.
std::string_view summary_of(std::span<const Summary> summaries, std::string_view name) {
  for (const Summary& summary : summaries) {
    if (summary.name == name) return summary.line;
  }
  return "(not described)";
}

// A code span that holds any text, backticks too.
std::string code(std::string_view text) {
  // Text with a backtick in it gets double backticks as delimiters, so a single one inside doesn't
  // close the span. The padding spaces keep a backtick at either end of the text apart from the
  // delimiters, and Markdown drops them when it renders the span.
  if (text.find('`') == std::string_view::npos) return fmt::format("`{}`", text);
  return fmt::format("`` {} ``", text);
}

// Shows a default in full when its Lua text is at most 80 bytes, not counting the code span's
// backticks. At 81 bytes a list is reduced to its number of items and a table to its number of
// entries. A long value of another kind, such as a string, has no such short form and is still
// written out.
std::string default_text(const dynamic_value::Value& value) {
  std::string lua = lua_text(value);
  if (lua.size() <= kMaxInlineDefault) return code(lua);
  if (const auto* array = value.as_array()) {
    return fmt::format("a built-in list of {}", array->inner.size());
  }
  if (const auto* object = value.as_object()) {
    return fmt::format("a built-in table of {} entries", object->size());
  }
  return code(lua);
}

void append_options(std::string& out) {
  // This must stay a named local: default_options and the value pointers in the loop refer into
  // it.
  const dynamic_value::Value defaults = Config::default_config().to_dynamic();
  const dynamic_value::Object& default_options = *defaults.as_object();
  std::size_t heading = 0;
  for (const OptionFamily& family : option_families()) {
    out += fmt::format("\n## {}\n\n", kFamilyHeadings[heading++]);
    // The shapes are matched to family.names by index, so both must list the options in the same
    // order and shapes must have at least as many elements.
    const std::vector<OptionShape> shapes = family.shapes();
    for (std::size_t i = 0; i < family.names.size(); ++i) {
      const std::string_view name = family.names[i];
      const dynamic_value::Value* value = default_options.get_by_str(name);
      // "none" means that the converted defaults have no entry under this name. An option that is
      // present but unset is a null value and shows as nil, as default_prog does.
      out += fmt::format("- **`{}`** ({}; default {}): {}", name, shapes[i].type,
                         value != nullptr ? default_text(*value) : "none",
                         summary_of(option_summaries(), name));
      // An empty deprecation text marks an option that is still current. The full stop is added
      // here, after the text.
      if (!shapes[i].deprecation.empty()) {
        out += fmt::format(" Deprecated: {}.", shapes[i].deprecation);
      }
      out += '\n';
    }
  }
}

void append_actions(std::string& out) {
  out +=
      "\n## Key actions\n"
      "\n"
      "What a key, a mouse binding, the command palette or Lua performs. An action without an "
      "argument is written by its name, `act.ReloadConfiguration` (or "
      "`'ReloadConfiguration'`); one with an argument as a call, `act.ActivateTab(-1)`, or a "
      "table of one key, `{ ActivateTab = -1 }` (`local act = corvane.action`). "
      "`corvane.action_callback(function(window, pane) ... end)` makes an action of a Lua "
      "function.\n\n";
  const std::span<const std::string_view> names = KeyAssignment::variant_names();
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The position in variant_names is taken as the enum value, so the names must follow the order
    // of Kind, counted from zero. If they slipped apart, actions would get each other's "(takes an
    // argument)" note.
    const bool argument = KeyAssignment::takes_argument(static_cast<KeyAssignment::Kind>(i));
    out += fmt::format("- **`{}`**{}: {}\n", names[i], argument ? " (takes an argument)" : "",
                       summary_of(action_summaries(), names[i]));
  }
  out +=
      "\n### Copy-mode commands\n"
      "\n"
      "The argument of `act.CopyMode`, bound in the `copy_mode` and `search_mode` key tables "
      "(`tondrel-tty show-keys --lua --key-table copy_mode` lists the defaults):\n\n";
  // The names are gathered in a string of their own because its emptiness decides whether a comma
  // is due; out already holds text by now.
  std::string line;
  for (std::string_view name : CopyModeAssignment::variant_names()) {
    line += line.empty() ? "" : ", ";
    line += code(name);
  }
  out += line + ".\n";
}

}  // namespace

std::string configuration_reference() {
  std::string out(kIntroduction);
  append_options(out);
  append_actions(out);
  return out;
}

}  // namespace config::reference
