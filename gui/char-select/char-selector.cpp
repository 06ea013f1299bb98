/*
 * Runs the selector's state: a filter text, a group and a row cursor, changed by keys and read
 * back when the modal is laid out. Two caches sit between them: the matched rows, checked against
 * filter and group, and the laid-out element, dropped on each change or new geometry. Key handling
 * relies on the row count and page size left by the last matching and layout. Work on the window
 * or its pane is posted to the window rather than done directly.
 */
#include "gui/char-select/char-selector.h"

#include <fmt/format.h>

#include <chrono>

#include "gui/overlay/log-targets.h"
#include "gui/tab-bar/fancy-tab-bar.h"
#include "gui/window-ports/post-to-window.h"
#include "logging/log.h"
#include "utf8/encode.h"

namespace gui::char_select {

namespace {

using input_types::KeyCode;
using input_types::Modifiers;
using Kind = input_types::KeyCode::Kind;

constexpr std::string_view kCharSelectLogTarget = "tondrel_tty_gui::termwindow::charselect";
// Must equal the number of CharSelectGroup enumerators, whose values must run from 0 without gaps
// for the wrap in step_group to work.
constexpr int kGroupCount = 13;

CharSelectGroup step_group(CharSelectGroup group, int by) {
  // Adding the count keeps the left side from going negative: from group 0, a step of -1 gives (0
  // - 1 + 13) % 13 = 12.
  const int next = (static_cast<int>(group) + by + kGroupCount) % kGroupCount;
  return static_cast<CharSelectGroup>(next);
}

}  // namespace

CharSelector::CharSelector(window::NativeWindow window, const config::CharSelectArguments& args,
                           const config::Config& config)
    : window_(std::move(window)),
      group_(CharSelectGroup::SmileysAndEmotion),
      copy_on_select_(args.copy_on_select),
      copy_to_(args.copy_to),
      fg_(config.char_select_fg_color.color),
      bg_(config.char_select_bg_color.color) {
  const auto started = std::chrono::steady_clock::now();
  // Must come before the entries are built, because their names point into `recents_`; changing
  // that vector later would leave them dangling. If loading fails, the list simply has no recents.
  if (auto loaded = recent_entries::load_recent_emoji()) recents_ = std::move(*loaded);
  entries_ = build_char_entries(recents_);
  logging::trace(kCharSelectLogTarget, "Took {}ms to build {} aliases",
                 std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count(),
                 entries_.size());
  // Recents are placed first, so the front entry tells whether there are some. `recents_` itself
  // won't do, since those with an empty glyph are skipped.
  const bool have_recents = !entries_.empty() && entries_.front().group == CharSelectGroup::RecentlyUsed;
  group_ = args.group ? *args.group : have_recents ? CharSelectGroup::RecentlyUsed : CharSelectGroup::SmileysAndEmotion;
}

// Recomputes only when the filter or group differs from the cached one. The returned reference
// holds until the next recomputation.
const std::vector<std::size_t>& CharSelector::matches() {
  if (!matches_ || matches_->filter != selection_ || matches_->group != group_) {
    const auto started = std::chrono::steady_clock::now();
    matches_ = Matches{selection_, group_, filter_char_entries(entries_, selection_, group_)};
    logging::trace(kCharSelectLogTarget, "matching took {}ms for {} entries",
                   std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count(),
                   matches_->rows.size());
  }
  return matches_->rows;
}

// Drops just the layout; the matched rows look after themselves by comparing filter and group.
void CharSelector::changed() {
  element_.reset();
  window_ports::post_to_window(window_, [](window_ports::RepaintHandle& w) { w.invalidate(); });
}

void CharSelector::close() {
  window_ports::post_to_window(window_, [](window_ports::ModalHost& host) { host.cancel_modal(); });
}

errors::Result<bool> CharSelector::key_down(const KeyCode& key, Modifiers mods) {
  const auto c = key.as_char();
  const bool plain = mods == Modifiers::NONE;
  // No rows have been counted before the first layout, so a page is at least one row.
  const std::size_t page = std::max<std::size_t>(max_rows_on_screen_, 1);
  // Before the first matching there are no rows to count, so the whole list is the limit.
  const std::size_t limit = matches_ ? matches_->rows.size() : entries_.size();
  auto switch_group = [&](int by) {
    group_ = step_group(group_, by);
    // A filter has to go when the group changes, because a non-empty one searches every group and
    // the switch would show nothing new.
    selection_.clear();
    cursor_.reset();
  };
  if (c && *c == KeyCode::kEnter && plain) {
    insert_selected();
    return true;
  }
  if ((c && *c == KeyCode::kEscape && plain) || (c && (*c == U'g' || *c == U'G') && mods == Modifiers::CTRL)) {
    close();
    return true;
  }
  // Tried before the group and cursor keys, so a key that edits the filter never reaches them.
  if (command_palette::edit_filter_text(selection_, cursor_, key, mods)) {
    // the filter text changed
  } else if (c && *c == U'r' && mods == Modifiers::CTRL) {
    switch_group(1);
  } else if (c && ((*c == U'R' && mods == Modifiers::CTRL) ||
                   ((*c == U'r' || *c == U'R') && mods == (Modifiers::CTRL | Modifiers::SHIFT)))) {
    switch_group(-1);
  } else if (key.is(Kind::UpArrow) && plain) {
    cursor_.move_centred(-1, limit, page);
  } else if (key.is(Kind::DownArrow) && plain) {
    cursor_.move_centred(1, limit, page);
  } else if (key.is(Kind::PageUp) && plain) {
    cursor_.move_centred(-static_cast<std::ptrdiff_t>(page), limit, page);
  } else if (key.is(Kind::PageDown) && plain) {
    cursor_.move_centred(static_cast<std::ptrdiff_t>(page), limit, page);
  } else {
    // An unhandled key changes nothing, so it skips the repaint and is reported as not consumed.
    return false;
  }
  changed();
  return true;
}

void CharSelector::insert_selected() {
  const auto& rows = matches();
  // Nothing is inserted and the selector stays open when no row matches or the cursor lies past
  // the end.
  if (cursor_.selected >= rows.size()) return;
  const CharSelectEntry& entry = entries_[rows[cursor_.selected]];
  const std::string text = entry.text();
  // A failed save is only logged; the text is still inserted.
  if (auto saved = recent_entries::save_recent_emoji(text, entry.name); !saved) {
    logging::error(kCharSelectLogTarget, "Error while saving recents: {}", saved.error().to_string());
  }
  logging::trace(kCharSelectLogTarget, "selected: {}. copy_on_select={} -> {}", text, copy_on_select_,
                 static_cast<int>(copy_to_));
  window_ports::post_to_window(
      window_, [text, copy = copy_on_select_, to = copy_to_](window_ports::WindowPorts& w) {
        if (copy) w.copy_to_clipboard(to, text);
        // With no pane the write is skipped, and its result is ignored, so the modal closes in
        // either case.
        if (auto pane = w.get_active_pane_or_overlay()) (void)pane->write_input(text);
        w.cancel_modal();
      });
}

render::RenderResult<const std::vector<box_model::ComputedElement>*> CharSelector::computed_element(
    const painted_modal::ModalLayoutInputs& in) {
  std::vector<float> key{in.pixel_width, in.pixel_height, in.origin_x, in.origin_y};
  // The cached layout is tied to the window size and origin; a change in one of them forces a new
  // one.
  if (key != layout_key_) element_.reset();
  layout_key_ = std::move(key);
  auto font = in.fonts.char_select_font();
  if (!font) return std::unexpected(render::RenderError(std::move(font.error())));
  // Metrics and row capacity are refreshed before the cached layout is returned, as
  // element_metrics and the paging keys read them.
  metrics_ = tab_bar::title_metrics((*font)->metrics());
  const float row_height = std::ceil(static_cast<float>(metrics_.cell_size.height));
  max_rows_on_screen_ = command_palette::rows_that_fit(in.pixel_height, row_height);
  const auto& rows = matches();
  if (element_) return &*element_;

  std::vector<box_model::Element> row_elements;
  // Builds just the rows that fit, from the cursor's top row on, so a long match list costs no
  // more to lay out than a screenful.
  for (std::size_t i = cursor_.top; i < rows.size() && row_elements.size() < max_rows_on_screen_; ++i) {
    const CharSelectEntry& entry = entries_[rows[i]];
    const std::string text = entry.text();
    row_elements.push_back(box_model::Element::make(
        *font, box_model::ElementContent::text_content(
                   fmt::format("{} {} ({})", text, entry.name, format_codepoints(text)))));
  }
  // Turns the list position into a position on screen: top 10 and selected 12 give 2. A selection
  // above the top becomes the row count, which is no row, instead of wrapping below zero.
  const std::size_t selected_in_rows =
      cursor_.selected >= cursor_.top ? cursor_.selected - cursor_.top : row_elements.size();
  command_palette::ListBoxStyle style{fg_, bg_, 1.25f, in.origin_x, in.origin_y,
                                      in.pixel_width - 2 * in.origin_x,
                                      in.pixel_height - in.origin_y, 0};
  auto laid = command_palette::layout_list_box(in, *font, metrics_, style,
                                               fmt::format("{}: {}_", group_label(group_), selection_),
                                               std::move(row_elements), selected_in_rows);
  if (!laid) return std::unexpected(std::move(laid.error()));
  element_ = std::move(*laid);
  // Points into `element_`, so it is valid only until the layout is next reset.
  return &*element_;
}

}  // namespace gui::char_select
