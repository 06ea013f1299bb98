// The readers of list-windows and list-panes replies.

#include "mux/tmux/tmux-items.h"

#include <charconv>
#include <limits>

#include <fmt/format.h>

namespace mux {
namespace {

// Reads a whole field as one decimal number. A leading "+" or "-" is accepted, but "-" fails for
// an unsigned T, so even "-0" is refused there. The rest must be digits to the end: blanks or
// trailing text fail the field instead of being skipped.
template <class T>
errors::Result<T> parse_number(std::string_view text) {
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  // Tests the text before sign removal, so an empty field gets its own message while a lone "+" or
  // "-" falls through to the invalid digit one.
  if (text.empty()) return errors::fail("cannot read a number from an empty field");
  if (digits.empty() || (negative && std::is_unsigned_v<T>)) {
    return errors::failf("invalid digit in number '{}'", text);
  }
  for (char c : digits) {
    if (c < '0' || c > '9') return errors::failf("invalid digit in number '{}'", text);
  }
  T value{};
  // from_chars takes the sign itself, but no "+".
  std::string_view signed_digits = negative ? text : digits;
  auto [end, error] =
      std::from_chars(signed_digits.data(), signed_digits.data() + signed_digits.size(), value);
  // Digits alone can still overflow: 18446744073709551616 is one more than a 64-bit unsigned field
  // holds and is reported as too large. "Too small" can come up only for a signed T.
  if (error == std::errc::result_out_of_range) {
    return errors::failf("number '{}' too {} for its field", text, negative ? "small" : "large");
  }
  if (error != std::errc() || end != signed_digits.data() + signed_digits.size()) {
    return errors::failf("invalid digit in number '{}'", text);
  }
  return value;
}

// Cuts at each single space, so two spaces in a row give an empty field between them, and an empty
// line gives one empty field. The views point into the caller's text, which read_window_line
// relies on to recover a name with its spaces intact.
std::vector<std::string_view> split_fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const auto space = line.find(' ');
    fields.push_back(line.substr(0, space));
    if (space == std::string_view::npos) break;
    line.remove_prefix(space + 1);
  }
  return fields;
}

// Visits the non-empty lines in order and returns the first failure without reading further. The
// last line needs no newline, and an empty text succeeds with no visit.
template <class F>
errors::Result<void> for_each_line(std::string_view text, F&& visit) {
  while (!text.empty()) {
    const auto newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
    if (line.empty()) continue;
    if (auto done = visit(line); !done) return done;
  }
  return {};
}

// UTF-8 bytes of the form 10xxxxxx continue a character, so cutting a string just before one would
// split that character.
bool continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

errors::Result<std::uint64_t> field_id(const std::vector<std::string_view>& fields,
                                       std::size_t index, std::string_view name) {
  if (index >= fields.size()) return errors::failf("missing {}", name);
  return parse_prefixed_id(fields[index]);
}

errors::Result<std::uint64_t> field_number(const std::vector<std::string_view>& fields,
                                           std::size_t index, std::string_view name) {
  if (index >= fields.size()) return errors::failf("missing {}", name);
  return parse_number<std::uint64_t>(fields[index]);
}

// A macro, not a function, because a failed read has to return from the function that uses it. The
// error is passed on as it is, so it fits readers with different result types.
#define TMUX_TRY(target, expr)                              \
  if (auto read = (expr); !read) {                          \
    return std::unexpected(read.error());                   \
  } else {                                                  \
    target = *read;                                         \
  }

errors::Result<std::optional<WindowItem>> read_window_line(std::string_view line,
                                                           std::optional<std::uint64_t> only) {
  const std::vector<std::string_view> fields = split_fields(line);
  WindowItem item;
  std::uint64_t active = 0;
  TMUX_TRY(item.session_id, field_id(fields, 0, "session_id"));
  TMUX_TRY(item.window_id, field_id(fields, 1, "window_id"));
  TMUX_TRY(item.window_width, field_number(fields, 2, "window_width"));
  TMUX_TRY(item.window_height, field_number(fields, 3, "window_height"));
  TMUX_TRY(active, field_number(fields, 4, "window_active"));
  if (fields.size() < 6) return errors::fail("missing window_name");
  if (fields.size() < 7) return errors::fail("missing window_layout");
  if (fields.size() < 8) return errors::fail("missing history_limit");
  // The name sits between the fixed fields: whatever spaces it holds, the
  // layout and the history limit are the last two fields.
  const std::size_t last = fields.size() - 1;
  // Fields are views into one line, so the name is the stretch from field 5 up to the space before
  // the layout. With "$0 @1 80 24 1 my name LAYOUT 2000" there are nine fields, last is 8, and the
  // name runs over fields 5 and 6 as "my name". An empty name leaves both pointers equal.
  const char* name_begin = fields[5].data();
  const char* name_end = fields[last - 1].data() - 1;
  item.window_name.assign(name_begin, name_end);
  const std::string_view layout = fields[last - 1];
  auto history = parse_number<std::int64_t>(fields[last]);
  if (!history) return std::unexpected(history.error());
  item.history_limit = *history;
  // By now the numbers of an unwanted window have been read, so a bad one still fails the reply.
  // Its layout is not parsed.
  if (only && *only != item.window_id) return std::optional<WindowItem>();

  // The layout is cut after byte 4 and after byte 5: four bytes of checksum, one separator, then
  // the layout proper. Neither cut may fall inside a UTF-8 character.
  if (layout.size() < 5 || continuation_byte(layout[4]) ||
      (layout.size() > 5 && continuation_byte(layout[5]))) {
    return errors::fail("missing window_layout");
  }
  item.layout_csum = std::string(layout.substr(0, 4));
  auto parsed = escape_parser::tmux_cc::parse_window_layout(layout.substr(5));
  if (!parsed) return errors::fail(parsed.error().to_string());
  item.layout = std::move(*parsed);
  item.window_active = active == 1;
  return std::optional<WindowItem>(std::move(item));
}

// Takes the fields by position; none of them can hold a space, so no reading from the end is
// needed as for windows. The pane counts as active only when the flag is exactly 1.
errors::Result<PaneItem> read_pane_line(std::string_view line) {
  const std::vector<std::string_view> fields = split_fields(line);
  PaneItem item;
  std::uint64_t active = 0;
  TMUX_TRY(item.session_id, field_id(fields, 0, "session_id"));
  TMUX_TRY(item.window_id, field_id(fields, 1, "window_id"));
  TMUX_TRY(item.pane_id, field_id(fields, 2, "pane_id"));
  TMUX_TRY(item._pane_index, field_number(fields, 3, "pane_index"));
  TMUX_TRY(item.cursor_x, field_number(fields, 4, "cursor_x"));
  TMUX_TRY(item.cursor_y, field_number(fields, 5, "cursor_y"));
  TMUX_TRY(item.pane_width, field_number(fields, 6, "pane_width"));
  TMUX_TRY(item.pane_height, field_number(fields, 7, "pane_height"));
  TMUX_TRY(item.pane_left, field_number(fields, 8, "pane_left"));
  TMUX_TRY(item.pane_top, field_number(fields, 9, "pane_top"));
  TMUX_TRY(active, field_number(fields, 10, "pane_active"));
  item.pane_active = active == 1;
  return item;
}

#undef TMUX_TRY

}  // namespace

std::string WindowItem::debug_text() const {
  std::string layout_text = "[";
  for (std::size_t i = 0; i < layout.size(); ++i) {
    if (i > 0) layout_text += ", ";
    layout_text += layout[i].debug_text();
  }
  layout_text += "]";
  return fmt::format(
      "WindowItem {{ session_id: {}, window_id: {}, window_width: {}, window_height: {}, "
      "window_active: {}, window_name: {:?}, layout: {}, layout_csum: {:?}, history_limit: {} }}",
      session_id, window_id, window_width, window_height, window_active, window_name, layout_text,
      layout_csum, history_limit);
}

std::string PaneItem::debug_text() const {
  return fmt::format(
      "PaneItem {{ session_id: {}, window_id: {}, pane_id: {}, _pane_index: {}, cursor_x: {}, "
      "cursor_y: {}, pane_width: {}, pane_height: {}, pane_left: {}, pane_top: {}, pane_active: "
      "{} }}",
      session_id, window_id, pane_id, _pane_index, cursor_x, cursor_y, pane_width, pane_height,
      pane_left, pane_top, pane_active);
}

// Drops the first byte whatever it is, so "%7" gives 7, while "%" alone fails as an empty number.
// A first byte with the high bit set belongs to a longer character and is refused, since dropping
// one byte would split it.
errors::Result<std::uint64_t> parse_prefixed_id(std::string_view text) {
  if (text.empty() || (static_cast<unsigned char>(text.front()) & 0x80) != 0) {
    return errors::fail("wrong prefixed id");
  }
  return parse_number<std::uint64_t>(text.substr(1));
}

errors::Result<std::vector<WindowItem>> parse_window_items(std::string_view text,
                                                           std::optional<std::uint64_t> only) {
  std::vector<WindowItem> items;
  auto done = for_each_line(text, [&](std::string_view line) -> errors::Result<void> {
    auto item = read_window_line(line, only);
    if (!item) return std::unexpected(item.error());
    // An empty optional is a window that was filtered out, not an error.
    if (*item) items.push_back(std::move(**item));
    return {};
  });
  if (!done) return std::unexpected(done.error());
  return items;
}

errors::Result<PaneItems> parse_pane_items(std::string_view text) {
  PaneItems out;
  auto done = for_each_line(text, [&](std::string_view line) -> errors::Result<void> {
    auto item = read_pane_line(line);
    if (!item) return std::unexpected(item.error());
    // A pane listed twice stays twice in items but once in pane_ids.
    out.pane_ids.insert(item->pane_id);
    out.items.push_back(*item);
    return {};
  });
  if (!done) return std::unexpected(done.error());
  return out;
}

}  // namespace mux
