#pragma once

// Performer::shown_form, inline wherever clusters are printed: the general
// path prints most text outside ASCII one cluster at a time through it.

#include <string_view>

#include "cell/unicode-width.h"
#include "logging/log.h"
#include "term/log-targets.h"
#include "term/performer/charsets.h"
#include "term/performer/performer.h"

namespace term {

inline std::size_t Performer::shown_form(std::string_view& cluster, std::size_t width) {
  TerminalState& s = state_;
  const CharSet charset = s.charsets.in_force();
  if (charset != CharSet::Ascii) {
    cluster = translate_for_charset(charset, cluster);
    width = 0;
  }
  if (width == 0) width = cell::grapheme_column_width(cluster, &s.unicode_version);
  if (width == 0) {
    if (!cell::grapheme_is_white_space(cluster)) {
      logging::trace(kPerformerLogTarget, "Eliding zero-width grapheme of {} bytes",
                     cluster.size());
      return 0;
    }
    width = 1;
  }
  return width;
}

}  // namespace term
