// The show-keys driver: the frame around the tables.

#include "gui/listings/show-keys.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include <fmt/format.h>

#include "config/state/config-state.h"
#include "dynamic-value/debug-text.h"
#include "gui/listings/key-table-listing.h"

namespace gui::listings {
namespace {

using config::AltScreenCondition;

// Lists the bindings of an input map as text or as a Lua fragment. show_keys checks that the
// configuration loaded, builds the map from it, picks one of the two forms and writes the result
// to standard output. The text form has the leader, the default table, the named tables by name
// and up to four mouse sections; the Lua form has key tables alone. Sorting is done on vectors of
// pointers into the map, so the map must outlive them unchanged.
std::string modifiers_display(input_types::Modifiers mods, bool want_none) {
  return mods.render({.separator = " | ", .want_none = want_none, .key_cap_rendering = {}});
}

// Compares the fields in this order, a later one deciding when the earlier are equal; it gives the
// strict order that std::sort requires.
bool trigger_less(const config::MouseEventTrigger& a, const config::MouseEventTrigger& b) {
  return std::tuple(a.kind, a.streak, a.button.kind, a.button.amount) <
         std::tuple(b.kind, b.streak, b.button.kind, b.button.amount);
}

// Filters the bindings by the two flags, sorts them, measures the columns and formats the rows.
// Without a match the result is empty, so no heading stands over nothing.
std::string mouse_section(const config::MouseBindingMap& mouse, bool alt_screen,
                          bool mouse_reporting) {
  std::vector<std::pair<const config::MouseGesture*, const config::KeyAssignment*>> rows;
  const auto screen = alt_screen ? AltScreenCondition::True : AltScreenCondition::False;
  for (const auto& [gesture, action] : mouse) {
    if (gesture.second.alt_screen == screen && gesture.second.mouse_reporting == mouse_reporting) {
      rows.emplace_back(&gesture, &action);
    }
  }
  if (rows.empty()) return {};
  // Rows go by trigger, then by modifier bits. Trigger equality shows as neither being less than
  // the other, which is why trigger_less is asked both ways before the modifiers count.
  std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
    if (trigger_less(a.first->first, b.first->first)) return true;
    if (trigger_less(b.first->first, a.first->first)) return false;
    return a.first->second.mods.bits() < b.first->second.mods.bits();
  });
  std::vector<std::pair<std::string, std::string>> cells;
  std::vector<std::string> actions;
  std::size_t mods_width = 0;
  std::size_t key_width = 0;
  for (const auto& [gesture, action] : rows) {
    std::string mods = modifiers_display(gesture->second.mods, false);
    std::string key = dynamic_value::debug_text(gesture->first);
    // The widths are taken before the strings are moved into `cells`. They cover this section's
    // rows alone, so sections align independently; `cells` and `actions` stay parallel, one entry
    // per row.
    mods_width = std::max(mods_width, mods.size());
    key_width = std::max(key_width, key.size());
    cells.emplace_back(std::move(mods), std::move(key));
    actions.push_back(action->debug_text());
  }
  std::string title = "Mouse";
  if (mouse_reporting && alt_screen) {
    title += ": mouse_reporting + alt_screen";
  } else if (mouse_reporting) {
    title += ": mouse_reporting";
  } else if (alt_screen) {
    title += ": alt_screen";
  }
  return show_keys_heading(title) + padded_rows(cells, actions, mods_width, key_width) + "\n";
}

std::vector<const std::pair<const std::string, config::KeyTable>*> tables_by_name(
    const input_map::InputMap& map) {
  std::vector<const std::pair<const std::string, config::KeyTable>*> tables;
  for (const auto& entry : map.keys().by_name) tables.push_back(&entry);
  // Gives the listing a fixed order by name, whatever order the container yields.
  std::sort(tables.begin(), tables.end(),
            [](const auto* a, const auto* b) { return a->first < b->first; });
  return tables;
}

}  // namespace

std::string duration_text(std::chrono::nanoseconds duration) {
  using namespace std::chrono_literals;
  // Zero would otherwise fall into the next branch and read "0ms".
  if (duration == 0ns) return "0ns";
  // Below a second the cast drops what is finer than a millisecond: 250.7 ms gives "250ms".
  if (duration < 1s)
    return fmt::format("{}ms",
                       std::chrono::duration_cast<std::chrono::milliseconds>(duration).count());
  const auto whole = std::chrono::duration_cast<std::chrono::seconds>(duration);
  // The padding to nine digits keeps the leading zeros of the fraction: 1.05 s leaves 50000000 ns,
  // written "050000000" and trimmed to "05", so the result is "1.05s" and not "1.5s". For whole
  // seconds all nine zeros go, and so does the point.
  std::string fraction = fmt::format("{:09}", (duration - whole).count());
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  return fraction.empty() ? fmt::format("{}s", whole.count())
                          : fmt::format("{}.{}s", whole.count(), fraction);
}

std::string show_keys_text(const input_map::InputMap& map) {
  std::string out;
  if (const auto& leader = map.leader()) {
    // The leader asks for a text for missing modifiers (want_none), where the mouse rows leave
    // that cell blank.
    out += fmt::format("Leader: {} {} {}\n", modifiers_display(leader->mods, true),
                       key_debug_text(leader->key), duration_text(leader->timeout));
  }
  out += show_keys_heading("Default key table");
  out += show_keys_table_text(map.keys().default_table);
  out += "\n";
  for (const auto* table : tables_by_name(map)) {
    out += show_keys_heading("Key Table: " + table->first);
    out += show_keys_table_text(table->second);
    out += "\n";
  }
  // The four calls go through the combinations of alt_screen and mouse_reporting once each, so a
  // binding appears in one section at most.
  out += mouse_section(map.mouse(), false, false);
  out += mouse_section(map.mouse(), true, false);
  out += mouse_section(map.mouse(), false, true);
  out += mouse_section(map.mouse(), true, true);
  return out;
}

std::string show_keys_lua(const input_map::InputMap& map,
                          const std::optional<std::string>& key_table) {
  std::string out = "local corvane = require 'corvane'\nlocal act = corvane.action\n\nreturn {\n";
  // The closing text below is shared by both cases; leaving out `keys` still gives a complete Lua
  // table.
  if (!key_table) {
    out += "  keys = {\n";
    out += show_keys_table_lua(map.keys().default_table, 4);
    out += "  },\n\n";
  }
  out += "  key_tables = {\n";
  for (const auto* table : tables_by_name(map)) {
    // A name that matches no table is not an error: the output then has an empty `key_tables`.
    if (key_table && *key_table != table->first) continue;
    out += "    " + table->first + " = {\n";
    out += show_keys_table_lua(table->second, 6);
    out += "    },\n\n";
  }
  out += "  }\n}\n";
  return out;
}

errors::Result<void> show_keys(const gui_subcommands::ShowKeysCommand& command) {
  // A configuration that did not load leaves the defaults current, and
  // their listing would pass for the configuration's.
  if (auto loaded = config::state::configuration_result(); !loaded) {
    // A fatal error is told with the configuration's errors after it.
    if (!config::state::configuration_errors_and_warnings().empty()) {
      return errors::fail("show-keys: the configuration did not load");
    }
    // With no recorded errors to tell the story, the load error itself is passed on with the
    // context added.
    return std::unexpected(
        std::move(loaded.error()).add_context("show-keys: the configuration did not load"));
  }
  const auto config = config::state::current_config();
  const input_map::InputMap map(*config);
  const std::string text =
      command.lua ? show_keys_lua(map, command.key_table) : show_keys_text(map);
  std::fwrite(text.data(), 1, text.size(), stdout);
  // Standard output is buffered, so a failed write may not show until the flush.
  if (std::fflush(stdout) != 0) return errors::fail("show-keys: writing to standard output failed");
  return {};
}

}  // namespace gui::listings
