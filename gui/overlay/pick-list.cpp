#include "gui/overlay/pick-list.h"

#include <algorithm>

#include "gui/labels/alphabet-labels.h"
#include "gui/overlay/fuzzy-match.h"
#include "gui/overlay/terminal-io.h"
#include "gui/tab-bar/status-text.h"
#include "lua-api/vantile-funcs/text-cells.h"
#include "mux/connect-ui/config-error-window.h"
#include "utf8/decode.h"
#include "utf8/encode.h"

namespace gui::overlay {

namespace {

using input_types::KeyCode;
using input_types::Modifiers;
using surface::AxisPosition;
using surface::Change;

constexpr char32_t kBackspaceAlt = 127;

Change attribute_reverse(bool on) {
  return Change::Attribute{cell::AttributeChange::of_flag(cell::AttributeChange::Kind::Reverse, on)};
}

Change cursor_to(std::size_t x, std::size_t y) {
  return Change::CursorPosition{AxisPosition::absolute(x), AxisPosition::absolute(y)};
}

bool is_ctrl_only(Modifiers mods) { return mods == Modifiers::CTRL; }

// The help text's lines. A text laid out in lines (a message ending in a
// line break, a hint with the command to run) is shown whole, each line
// wrapped to `width`; a text without line breaks is cut at the width.
std::vector<std::string> help_lines(std::string_view text, std::size_t width) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    plain += text[i];
  }
  const bool in_lines = plain.find('\n') != std::string::npos;
  while (!plain.empty() && plain.back() == '\n') plain.pop_back();
  std::vector<std::string> lines;
  // A text without line breaks is one line, cut at the width.
  if (!in_lines) {
    lines.push_back(lua_api::vantile_funcs::truncate_right(plain, width));
    return lines;
  }
  const std::string wrapped = mux::wrap_text(plain, std::max<std::size_t>(width, 1));
  std::size_t start = 0;
  while (true) {
    const std::size_t end = wrapped.find('\n', start);
    lines.push_back(lua_api::vantile_funcs::truncate_right(wrapped.substr(start, end - start), width));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace

PickList::PickList(std::vector<std::string> entries, PickOptions options)
    : entries_(std::move(entries)), options_(std::move(options)), filtering_(options_.fuzzy) {
  active_ = options_.initial_selection;
  update_filter();
}

void PickList::set_filter(std::string term) {
  filter_ = std::move(term);
  update_filter();
}

void PickList::update_filter() {
  if (filter_.empty()) {
    filtered_.resize(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) filtered_[i] = i;
    // The launcher keeps its place when the filter empties; the selector starts over.
    if (options_.flavor == PickFlavor::InputSelector) active_ = top_row_ = 0;
    return;
  }
  std::vector<std::string_view> texts(entries_.begin(), entries_.end());
  filtered_ = fuzzy_filter(filter_, texts);
  active_ = 0;
  top_row_ = 0;
}

void PickList::move_down() {
  if (filtered_.empty()) return;
  active_ = std::min(active_ + 1, filtered_.size() - 1);
  if (top_row_ + max_items_ < active_) top_row_ = active_ - max_items_;
}

void PickList::move_up() {
  if (active_ > 0) --active_;
  if (active_ < top_row_) top_row_ = active_;
}

PickOutcome PickList::choose(std::size_t index) const {
  if (index >= filtered_.size()) return {};
  return {PickOutcome::Kind::Choose, filtered_[index]};
}

bool PickList::in_alphabet(char32_t c) const {
  std::size_t pos = 0;
  while (pos < options_.alphabet.size()) {
    if (utf8::next_lossy(options_.alphabet, pos) == c) return true;
  }
  return false;
}

void PickList::append_filter(char32_t c) {
  utf8::append(filter_, c);
  update_filter();
}

PickOutcome PickList::handle_char(char32_t c, Modifiers mods) {
  const bool launcher = options_.flavor == PickFlavor::Launcher;
  if (mods == Modifiers::NONE && !filtering_ && in_alphabet(c)) {
    utf8::append(selection_, c);
    for (std::size_t i = 0; i < labels_.size(); ++i) {
      if (labels_[i] == selection_) return choose(top_row_ + i);
    }
    return {};
  }
  if (!filtering_ && (c == U'j' || c == U'k') && (launcher || mods == Modifiers::NONE)) {
    c == U'j' ? move_down() : move_up();
    return {};
  }
  if (is_ctrl_only(mods)) {
    switch (c) {
      case U'/':
        if (!filtering_) {
          filtering_ = true;
        } else {
          append_filter(c);
        }
        return {};
      case U'J':
      case U'N':
        move_down();
        return {};
      case U'K':
      case U'P':
        move_up();
        return {};
      case U'G':
        return {PickOutcome::Kind::Cancel};
      case U'[':
        if (launcher) return {PickOutcome::Kind::Cancel};
        break;
      case U'C':
        if (!launcher) return {PickOutcome::Kind::Cancel};
        break;
      default:
        break;
    }
    if (filtering_) append_filter(c);
    return {};
  }
  if (!filtering_) {
    if (c == U'/') filtering_ = true;
    return {};
  }
  append_filter(c);
  return {};
}

PickOutcome PickList::handle_mouse(const vantile::MouseInput& mouse) {
  const std::size_t count = filtered_.size();
  const std::size_t first = header_rows_;
  const bool on_entry = mouse.y >= first && mouse.y < first + count;
  auto hover = [&] {
    const std::size_t index = top_row_ + mouse.y - first;
    // A row past the end of the list keeps the highlight where it is.
    if (on_entry && index < count) active_ = index;
  };
  if (mouse.buttons.contains(vantile::MouseButtonSet::WHEEL_VERTICAL)) {
    if (mouse.buttons.contains(vantile::MouseButtonSet::WHEEL_UP_OR_LEFT)) {
      if (top_row_ > 0) --top_row_;
    } else {
      const std::size_t limit = count > max_items_ + 1 ? count - max_items_ - 1 : 0;
      top_row_ = std::min(top_row_ + 1, limit);
    }
    hover();
    return {};
  }
  hover();
  if (mouse.buttons.is_empty()) return {};
  if (mouse.buttons == vantile::MouseButtonSet::BUTTON_LEFT && on_entry) {
    const std::size_t index = top_row_ + mouse.y - first;
    if (index < count) return choose(index);
  }
  return {PickOutcome::Kind::Cancel};
}

PickOutcome PickList::handle(const vantile::InputEvent& event) {
  if (const auto* key = event.as_key()) {
    const KeyCode& code = key->key;
    if (code.is(KeyCode::Kind::UpArrow)) {
      move_up();
      return {};
    }
    if (code.is(KeyCode::Kind::DownArrow)) {
      move_down();
      return {};
    }
    auto c = code.as_char();
    if (!c) return {};
    if (*c == KeyCode::kBackspace || *c == kBackspaceAlt) {
      if (filtering_) {
        if (filter_.empty()) {
          if (!options_.fuzzy) filtering_ = false;
        } else {
          std::size_t pos = 0, last = 0;
          while (pos < filter_.size()) {
            last = pos;
            utf8::next_lossy(filter_, pos);
          }
          filter_.resize(last);
        }
        update_filter();
      } else if (!selection_.empty()) {
        std::size_t pos = 0, last = 0;
        while (pos < selection_.size()) {
          last = pos;
          utf8::next_lossy(selection_, pos);
        }
        selection_.resize(last);
      }
      return {};
    }
    if (*c == KeyCode::kEnter || (*c == U'\n' && key->modifiers == Modifiers::NONE)) {
      return choose(active_);
    }
    if (*c == KeyCode::kEscape) return {PickOutcome::Kind::Cancel};
    return handle_char(*c, key->modifiers);
  }
  if (const auto* mouse = event.as_mouse(); mouse && event.kind() == vantile::InputEvent::Kind::Mouse) {
    return handle_mouse(*mouse);
  }
  return {};
}

std::vector<Change> PickList::render_changes(std::size_t rows, std::size_t cols) {
  const std::size_t width = cols > 6 ? cols - 6 : 0;
  const std::vector<std::string> help = help_lines(options_.help_text, width);
  header_rows_ = help.size();
  const std::size_t n = rows > header_rows_ + 2 ? rows - header_rows_ - 2 : 0;
  if (n != max_items_) {
    labels_ = labels::compute_alphabet_labels(options_.alphabet, std::min(filtered_.size(), n + 1),
                                              false);
    max_items_ = n;
  }
  std::vector<Change> changes;
  changes.emplace_back(Change::ClearScreen{});
  changes.push_back(cursor_to(0, 0));
  for (const std::string& line : help) changes.push_back(Change::text(line + "\r\n"));
  changes.emplace_back(Change::AllAttributes{});
  std::size_t label_width = 0;
  for (const auto& label : labels_) label_width = std::max(label_width, label.size());

  for (std::size_t i = 0; i <= max_items_ && top_row_ + i < filtered_.size(); ++i) {
    const std::size_t index = top_row_ + i;
    const bool active = index == active_;
    cell::CellAttributes base;
    if (active) {
      changes.push_back(attribute_reverse(true));
      base.set_reverse(true);
    }
    if (filtering_) {
      changes.push_back(Change::text(options_.fuzzy ? std::string(4, ' ')
                                                    : std::string(label_width + 3, ' ')));
    } else if (i >= labels_.size()) {
      changes.push_back(Change::text(std::string(label_width + 3, ' ')));
    } else {
      if (options_.label_bg) {
        changes.emplace_back(Change::Attribute{cell::AttributeChange::of_background(*options_.label_bg)});
      }
      if (options_.label_fg) {
        changes.emplace_back(Change::Attribute{cell::AttributeChange::of_foreground(*options_.label_fg)});
      }
      const std::string& label = labels_[i];
      changes.push_back(Change::text(" " + std::string(label_width - label.size(), ' ') + label + ". "));
      if (options_.label_bg) {
        changes.emplace_back(Change::Attribute{
            cell::AttributeChange::of_background(cell::ColorAttribute::default_color())});
      }
      if (options_.label_fg) {
        changes.emplace_back(Change::Attribute{
            cell::AttributeChange::of_foreground(cell::ColorAttribute::default_color())});
      }
    }
    surface::Line line = tab_bar::parse_status_text(entries_[filtered_[index]], base);
    if (line.len() > width) line.resize(width, 0);
    for (auto& change : line.changes(base)) changes.push_back(std::move(change));
    changes.push_back(Change::text(" "));
    if (active) changes.push_back(attribute_reverse(false));
    changes.emplace_back(Change::AllAttributes{});
    changes.push_back(Change::text("\r\n"));
  }
  if (filtering_ || !filter_.empty()) {
    changes.push_back(cursor_to(0, 0));
    changes.emplace_back(Change::ClearToEndOfLine{});
    changes.push_back(Change::text(
        lua_api::vantile_funcs::truncate_right(options_.fuzzy_help_text + filter_, width)));
  }
  return changes;
}

errors::Result<void> PickList::render(vantile::TerminalDevice& terminal) {
  auto size = as_result(terminal.get_screen_size());
  if (!size) return std::unexpected(std::move(size.error()));
  const auto changes = render_changes(size->rows, size->cols);
  return overlay::render_changes(terminal, changes);
}

}  // namespace gui::overlay
