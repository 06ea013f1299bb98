#pragma once

// The two screens of a terminal: the primary one keeps scrollback, the
// alternate one (used by full-screen programs) keeps none.

#include <cstdint>

#include "term/screen/screen.h"

namespace term {

class ScreenPair {
 public:
  // Both screens for the size; the primary one is active.
  ScreenPair(const TerminalSize& size, const ScreenOptions& options,
             std::uint64_t seqno, bool bidi_enabled, bidi::ParagraphDirectionHint bidi_hint);

  Screen& primary() { return primary_; }
  const Screen& primary() const { return primary_; }
  Screen& alternate() { return alternate_; }
  const Screen& alternate() const { return alternate_; }
  bool alt_screen_active() const { return alt_screen_active_; }

  Screen& active() { return alt_screen_active_ ? alternate_ : primary_; }
  const Screen& active() const { return alt_screen_active_ ? alternate_ : primary_; }
  Screen& inactive() { return alt_screen_active_ ? primary_ : alternate_; }
  const Screen& inactive() const { return alt_screen_active_ ? primary_ : alternate_; }

  // Switch screens; the first rows of the primary screen's lines are marked
  // changed so that owners repaint.
  void activate_alt_screen(std::uint64_t seqno);
  void activate_primary_screen(std::uint64_t seqno);

  // Gives both screens new options.
  void set_options(const ScreenOptions& options);

 private:
  void mark_primary_top_rows(std::uint64_t seqno);

  Screen primary_;
  Screen alternate_;
  bool alt_screen_active_ = false;
};

}  // namespace term
