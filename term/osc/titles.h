#pragma once

// What a program names its pane by: the window and icon titles with those it
// pushed to have back later, the title a program inside tmux sends after
// ESC k, and the user variables it sets. The OSC, ESC and window handlers
// write them; owners read them.

#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace term {

// The title a new terminal starts with: the product's name. A pane that
// keeps it is named after the program in its foreground instead.
inline constexpr std::string_view kInitialTitle = "tondrel-tty";

struct Titles {
  // Window and icon titles keep at most this many bytes, cut at a
  // character boundary.
  static constexpr std::size_t kMaxTitleBytes = 64 * 1024;

  std::string title{kInitialTitle};
  std::optional<std::string> icon_title;

  // What CSI 22 t pushed, the newest last (window-ops/title-stack.h); as
  // deep as xterm's.
  struct SavedTitles {
    std::optional<std::string> title;                      // when pushed
    std::optional<std::optional<std::string>> icon_title;  // when pushed
  };
  static constexpr std::size_t kMaxSavedTitles = 10;
  std::deque<SavedTitles> saved;
  std::map<std::string, std::string> user_vars;

  // Text printed after ESC k, until the string terminator; at most
  // kMaxTmuxTitleBytes, the rest is dropped and `tmux_title_truncated` set
  // (starting or ending a title clears it).
  static constexpr std::size_t kMaxTmuxTitleBytes = 64 * 1024;
  std::optional<std::string> tmux_title;
  bool tmux_title_truncated = false;
};

// The start of the text that fits kMaxTitleBytes, ending at a character
// boundary (before a UTF-8 continuation byte).
std::string bounded_title(std::string_view text);

}  // namespace term
