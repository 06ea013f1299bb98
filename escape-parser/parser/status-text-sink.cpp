/*
 * Turns a status text with escape sequences into one line of styled cells. Text gathers in a
 * pending buffer, and any other action first flushes that buffer into cells with the current pen,
 * then may change the pen or end the line. Whoever feeds the sink must flush once more after the
 * last action.
 */
#include "escape-parser/parser/status-text-sink.h"

#include <type_traits>
#include <variant>

#include "cell/unicode-width.h"
#include "escape-parser/parser/parser.h"
#include "utf8/encode.h"

namespace escape_parser {

void StatusTextSink::apply(Action action) {
  if (done_) return;
  if (const auto* print = action.as_print()) {
    // Text is held back, not turned into cells at once, so that a grapheme spread over several
    // actions, such as "e" and a combining accent, ends up in one cell.
    utf8::append(pending_, print->c);
    return;
  }
  if (const auto* run = action.as_print_string()) {
    pending_ += run->text;
    return;
  }
  // This must precede any pen change: in "a", bold, "b", the "a" has to become a cell before the
  // pen turns bold.
  flush();
  if (const auto* control = action.as_control()) {
    if (control->code == ControlCode::CarriageReturn || control->code == ControlCode::LineFeed) {
      // Only the first line counts; everything after this is ignored.
      done_ = true;
    }
    return;
  }
  if (const csi::CSI* csi = action.as_csi()) {
    // Other CSI values, such as cursor motion, have no effect beyond the flush.
    if (const csi::Sgr* sgr = csi->sgr()) apply_sgr(*sgr);
  }
}

void StatusTextSink::apply_sgr(const csi::Sgr& sgr) {
  std::visit(
      [this](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, csi::Sgr::Reset>) {
          // A reset returns to the caller's attributes, not to blank ones.
          pen_ = base_;
        } else if constexpr (std::is_same_v<T, csi::Sgr::Intensity>) {
          pen_.set_intensity(v.value);
        } else if constexpr (std::is_same_v<T, csi::Sgr::Underline>) {
          pen_.set_underline(v.value);
        } else if constexpr (std::is_same_v<T, csi::Sgr::Blink>) {
          pen_.set_blink(v.value);
        } else if constexpr (std::is_same_v<T, csi::Sgr::Italic>) {
          pen_.set_italic(v.value);
        } else if constexpr (std::is_same_v<T, csi::Sgr::Inverse>) {
          pen_.set_reverse(v.value);
        } else if constexpr (std::is_same_v<T, csi::Sgr::Invisible>) {
          pen_.set_invisible(v.value);
        } else if constexpr (std::is_same_v<T, csi::Sgr::StrikeThrough>) {
          pen_.set_strikethrough(v.value);
        } else if constexpr (std::is_same_v<T, csi::Sgr::Overline>) {
          pen_.set_overline(v.value);
        } else if constexpr (std::is_same_v<T, csi::Sgr::VerticalAlign>) {
          pen_.set_vertical_align(v.value);
        } else if constexpr (std::is_same_v<T, csi::Sgr::Foreground>) {
          // The default colour of a status text is the caller's, not the terminal's.
          if (v.value.kind == cell::ColorSpec::Kind::Default) {
            pen_.set_foreground(base_.foreground());
          } else {
            pen_.set_foreground(v.value);
          }
        } else if constexpr (std::is_same_v<T, csi::Sgr::Background>) {
          if (v.value.kind == cell::ColorSpec::Kind::Default) {
            pen_.set_background(base_.background());
          } else {
            pen_.set_background(v.value);
          }
        } else if constexpr (std::is_same_v<T, csi::Sgr::UnderlineColor>) {
          pen_.set_underline_color(v.value);
        } else {
          // Font changes are ignored. A new kind of SGR value fails to compile here until it is
          // handled.
          static_assert(std::is_same_v<T, csi::Sgr::Font>);
        }
      },
      sgr.value);
}

void StatusTextSink::flush() {
  if (pending_.empty()) return;
  cell::for_each_grapheme(pending_, [this](std::string_view grapheme) {
    line_.push_back(cell::Cell::new_grapheme(grapheme, pen_));
  });
  pending_.clear();
}

std::vector<cell::Cell> status_text_cells(std::string_view text, const cell::CellAttributes& base) {
  StatusTextSink sink(base);
  Parser parser;
  parser.parse(text, [&sink](Action action) { sink.apply(std::move(action)); });
  // Text at the end has no later action to flush it; without this call "abc" would give no cells.
  sink.flush();
  return sink.take_line();
}

}  // namespace escape_parser
