/*
 * Orders, filters and words the palette's rows, and reads the entries a Lua handler returns.
 * Commands are sorted in place first and filtered afterwards: the filter returns positions in the
 * vector it was given, so a later sort or insertion makes them stale. Matching runs over a longer
 * text than the row shows, so a row can match on its action alone. No state is kept between calls,
 * and only the sort changes its argument.
 */
#include "gui/command-palette/palette-list.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>

#include "gui/listings/key-caps.h"
#include "gui/overlay/fuzzy-match.h"
#include "gui/overlay/parallel-match.h"

namespace gui::command_palette {

namespace {

using input_types::Modifiers;

bool menubar_less(const std::vector<std::string_view>& a, const std::vector<std::string_view>& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Only A to Z are folded, by adding 32. Bytes of multi-byte UTF-8 letters pass unchanged, so
    // "É" and "é" count as different.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string join(const std::vector<std::string_view>& parts, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += separator;
    out += parts[i];
  }
  return out;
}

}  // namespace

void sort_palette_commands(std::vector<ExpandedCommand>& commands,
                           const std::vector<recent_entries::RecentCommand>& recents,
                           recent_entries::Clock::time_point now) {
  // Later records of one brief win; every score is read once.
  std::map<std::string, double, std::less<>> scores;
  for (const auto& r : recents) scores[r.brief] = r.frecency.score(now);
  // Each score is paired with its command's position, so the comparison needs no map lookups and
  // no command moves until the order is settled.
  std::vector<std::pair<std::optional<double>, std::size_t>> keyed;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    auto found = scores.find(commands[i].brief);
    keyed.emplace_back(found == scores.end() ? std::nullopt : std::optional<double>(found->second), i);
  }
  std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
    if (a.first.has_value() != b.first.has_value()) return a.first.has_value();
    if (a.first && b.first) {
      const double x = *a.first, y = *b.first;
      // Not-a-number ranks below every score.
      if (std::isnan(x) != std::isnan(y)) return !std::isnan(x);
      // Equal scores and two NaNs fall through to the menu path. A bare `>` is false both ways for
      // NaN, which would leave stable_sort without a consistent order.
      if (!std::isnan(x) && x != y) return x > y;
    }
    const auto& ca = commands[a.second];
    const auto& cb = commands[b.second];
    if (ca.menubar != cb.menubar) return menubar_less(ca.menubar, cb.menubar);
    return ca.brief < cb.brief;
  });
  std::vector<ExpandedCommand> sorted;
  sorted.reserve(commands.size());
  // The comparison reads `commands` through these positions, so moving out of it has to wait until
  // the sort is done. Each position occurs once, so nothing is moved twice.
  for (const auto& k : keyed) sorted.push_back(std::move(commands[k.second]));
  commands = std::move(sorted);
}

// Empty parts keep their punctuation: without a menu path the text starts with ": ".
// palette_row_label is the one that drops it.
std::string palette_match_label(const ExpandedCommand& command) {
  return fmt::format("{}: {}. {} {}", join(command.menubar, " "), command.brief, command.doc, command.action);
}

std::vector<std::size_t> filter_palette_commands(const std::vector<ExpandedCommand>& commands,
                                                 std::string_view filter) {
  std::vector<std::size_t> out;
  if (filter.empty()) {
    for (std::size_t i = 0; i < commands.size(); ++i) out.push_back(i);
    return out;
  }
  const overlay::FuzzyPattern pattern(filter);
  struct Hit {
    std::size_t index;
    std::uint32_t score;
  };
  auto hits = overlay::parallel_match<Hit>(commands.size(), [&](std::size_t i, overlay::FuzzyScratch& scratch)
                                                                -> std::optional<Hit> {
    auto score = pattern.score_unsigned(palette_match_label(commands[i]), scratch);
    if (!score) return std::nullopt;
    // An exact brief gets the largest score, but case counts: the filter "split" does not lift a
    // brief "Split".
    if (commands[i].brief == filter) score = std::numeric_limits<std::uint32_t>::max();
    return Hit{i, *score};
  });
  // Ties keep the order in which parallel_match returned the hits, so list order among equal
  // scores relies on that being ascending by index.
  std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.score > b.score; });
  for (const Hit& h : hits) out.push_back(h.index);
  return out;
}

std::string palette_row_label(const ExpandedCommand& command) {
  std::string out;
  if (!command.menubar.empty()) out = join(command.menubar, " | ") + ": ";
  out += command.brief;
  if (!command.doc.empty() && !equal_ignoring_ascii_case(command.doc, command.brief)) {
    out += ". ";
    out += command.doc;
  }
  return out;
}

std::string palette_key_label(const ExpandedCommand& command, const config::Config& config) {
  // The forms that the README and show-keys teach come first (Ctrl+Shift+R
  // before Super+R, which many desktops keep for themselves), each group in
  // the command's own order, its main binding first.
  auto keys = command.keys;
  std::stable_partition(keys.begin(), keys.end(),
                        [](const auto& key) { return !key.second.contains(Modifiers::SUPER); });
  const auto style = config.ui_key_cap_rendering;
  const std::string_view separator = style == input_types::UIKeyCapRendering::AppleSymbols ? " " : "-";
  std::vector<std::string> texts;
  for (const auto& [key, mods] : keys) {
    std::string text = listings::key_binding_cap_text(mods, key, separator, style);
    // The expansions of one binding (a letter with and without its Shift
    // folded in) show the same caps.
    if (std::ranges::find(texts, text) != texts.end()) continue;
    texts.push_back(std::move(text));
  }
  // Cut only after duplicates are gone, so a repeated text takes no place: with a limit of 2, the
  // texts A, A, B show as "A, B". A limit of 0 gives an empty label.
  if (texts.size() > config.palette_max_key_assigments_for_action) {
    texts.resize(config.palette_max_key_assigments_for_action);
  }
  std::string out;
  for (std::size_t i = 0; i < texts.size(); ++i) out += (i ? ", " : "") + texts[i];
  return out;
}

// The first bad entry fails the whole result, and the good entries before it are dropped with it.
errors::Result<std::vector<ExpandedCommand>> user_palette_entries(const dynamic_value::Value& value) {
  std::vector<ExpandedCommand> out;
  if (value.is_null()) return out;
  // Lua's empty table has no kind of its own: it reads as an empty object.
  if (const auto* object = value.as_object(); object && object->empty()) return out;
  const auto* list = value.as_array();
  if (!list) return errors::failf("Unexpected type {} for Vec<UserPaletteEntry>", value.variant_name());
  static constexpr std::array<std::string_view, 4> kFields{"brief", "doc", "action", "icon"};
  for (const auto& item : list->inner) {
    const auto* object = item.as_object();
    if (!object) {
      return errors::failf("Unexpected type {} for UserPaletteEntry", item.variant_name());
    }
    (void)dynamic_value::Error::raise_unknown_fields(dynamic_value::FieldPolicy::Warn, "UserPaletteEntry", *object,
                                                     kFields);
    // Gives an error, no value (an optional field that is absent or null), or the text. An empty
    // string counts as present, so `brief = ""` is accepted.
    auto text_field = [&](std::string_view name, bool required) -> errors::Result<std::optional<std::string>> {
      const auto* field = object->get_by_str(name);
      if (!field || field->is_null()) {
        if (required) return errors::failf("UserPaletteEntry: missing field `{}`", name);
        return std::optional<std::string>{};
      }
      if (const auto* s = field->as_string()) return std::optional<std::string>(*s);
      return errors::failf("UserPaletteEntry.{}: expected a string, got {}", name, field->variant_name());
    };
    auto brief = text_field("brief", true);
    if (!brief) return std::unexpected(std::move(brief.error()));
    auto doc = text_field("doc", false);
    if (!doc) return std::unexpected(std::move(doc.error()));
    auto icon = text_field("icon", false);
    if (!icon) return std::unexpected(std::move(icon.error()));
    // Only an absent field is caught here. Any other value, null included, goes to from_dynamic,
    // whose error is passed on with the field's name in front.
    const auto* action_value = object->get_by_str("action");
    if (!action_value) return errors::fail("UserPaletteEntry: missing field `action`");
    auto action = config::KeyAssignment::from_dynamic(*action_value, {});
    if (!action) return errors::failf("UserPaletteEntry.action: {}", action.error().to_string());
    // `**brief` unwraps the result and then the optional, which holds a value because the field is
    // required. Keys and menu path stay empty, so among commands without a score these entries
    // sort ahead of those with a menu path.
    ExpandedCommand command{**brief, doc->value_or(""), std::move(*action), {}, {}, *icon};
    out.push_back(std::move(command));
  }
  return out;
}

}  // namespace gui::command_palette
