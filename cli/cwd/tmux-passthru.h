#pragma once

// Wrapping an escape sequence so that tmux hands it on, unchanged, to the
// terminal it runs in: ESC P "tmux;", the text with every ESC doubled, ESC \.
//
//   std::string out = TmuxPassthru::encode(TmuxPassthru::Mode::Detect, escape);

#include <optional>
#include <string>
#include <string_view>

namespace cli {

struct TmuxPassthru {
  enum class Mode { Disable, Enable, Detect };

  // "disable", "enable", "detect"; nothing for any other word.
  static std::optional<Mode> from_word(std::string_view word);
  // Whether the mode wraps: "detect" wraps when TMUX is present, even empty.
  static bool wraps(Mode mode);
  static std::string encode(Mode mode, std::string_view text);
  // The wrap alone, whatever the mode.
  static std::string wrap(std::string_view text);
};

}  // namespace cli
