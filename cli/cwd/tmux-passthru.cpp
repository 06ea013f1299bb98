// The tmux passthrough wrap.

#include "cli/cwd/tmux-passthru.h"

#include "startup-env/environment.h"

namespace cli {

std::optional<TmuxPassthru::Mode> TmuxPassthru::from_word(std::string_view word) {
  if (word == "disable") return Mode::Disable;
  if (word == "enable") return Mode::Enable;
  if (word == "detect") return Mode::Detect;
  return std::nullopt;
}

bool TmuxPassthru::wraps(Mode mode) {
  switch (mode) {
    case Mode::Disable:
      return false;
    case Mode::Enable:
      return true;
    case Mode::Detect:
      return startup_env::env_get("TMUX").has_value();
  }
  return false;
}

std::string TmuxPassthru::wrap(std::string_view text) {
  std::string out = "\x1bPtmux;";
  out.reserve(out.size() + text.size() + 4);
  for (char c : text) {
    if (c == '\x1b') out.push_back('\x1b');
    out.push_back(c);
  }
  out += "\x1b\\";
  return out;
}

std::string TmuxPassthru::encode(Mode mode, std::string_view text) {
  return wraps(mode) ? wrap(text) : std::string(text);
}

}  // namespace cli
