#include "term/screen/screen-pair.h"

#include <algorithm>

namespace term {

ScreenPair::ScreenPair(const TerminalSize& size, const ScreenOptions& options,
                       std::uint64_t seqno, bool bidi_enabled,
                       bidi::ParagraphDirectionHint bidi_hint)
    : primary_(size, options, /*allow_scrollback=*/true, seqno, bidi_enabled, bidi_hint),
      alternate_(size, options, /*allow_scrollback=*/false, seqno, bidi_enabled, bidi_hint) {}

void ScreenPair::activate_alt_screen(std::uint64_t seqno) {
  alt_screen_active_ = true;
  mark_primary_top_rows(seqno);
}

void ScreenPair::activate_primary_screen(std::uint64_t seqno) {
  alt_screen_active_ = false;
  mark_primary_top_rows(seqno);
}

void ScreenPair::set_options(const ScreenOptions& options) {
  primary_.set_options(options);
  alternate_.set_options(options);
}

void ScreenPair::mark_primary_top_rows(std::uint64_t seqno) {
  const std::size_t end = std::min(primary_.physical_rows(), primary_.line_count());
  for (std::size_t i = 0; i < end; ++i) primary_.line_mut(i).update_seqno(seqno);
}

}  // namespace term
