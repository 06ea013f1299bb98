/*
 * Supplies the out-of-line parts of the terminal's options: newline names, the rewriting of pasted
 * line breaks, the TMPDIR lookup and the shared defaults. canonicalize works in one pass over the
 * text and keeps no state between calls.
 */
#include "term/terminal/terminal-configuration.h"

#include <algorithm>

#include "startup-env/environment.h"

namespace term {

std::string_view name_of(NewlineCanon canon) {
  switch (canon) {
    case NewlineCanon::None:
      return "None";
    case NewlineCanon::LineFeed:
      return "LineFeed";
    case NewlineCanon::CarriageReturn:
      return "CarriageReturn";
    case NewlineCanon::CarriageReturnAndLineFeed:
      return "CarriageReturnAndLineFeed";
  }
  // Reached only by a value outside the enumerators.
  return "?";
}

std::string canonicalize(NewlineCanon canon, std::string_view text) {
  std::string_view canonical;
  switch (canon) {
    case NewlineCanon::None:
      return std::string(text);
    case NewlineCanon::LineFeed:
      canonical = "\n";
      break;
    case NewlineCanon::CarriageReturn:
      canonical = "\r";
      break;
    case NewlineCanon::CarriageReturnAndLineFeed:
      canonical = "\r\n";
      break;
  }
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    // The text between line breaks goes in one step.
    const auto at = std::find_if(text.begin() + static_cast<std::ptrdiff_t>(i), text.end(),
                                 [](char c) { return c == '\r' || c == '\n'; });
    const auto brk = static_cast<std::size_t>(at - text.begin());
    out.append(text.substr(i, brk - i));
    if (brk == text.size()) break;
    // CR LF is consumed as a pair so that it yields one break. With LineFeed, "a\r\n\rb" breaks at
    // 1 (skip 2) and at 3 (skip 1), giving "a\n\nb".
    i = brk + (text[brk] == '\r' && brk + 1 < text.size() && text[brk + 1] == '\n' ? 2 : 1);
    out += canonical;
  }
  return out;
}

std::optional<std::string> TerminalConfiguration::temporary_directory() const {
  return startup_env::env_get("TMPDIR");
}

SharedTerminalConfiguration default_terminal_configuration() {
  // Built once, on the first call, and shared by all callers; the language makes this
  // initialisation thread-safe.
  static const SharedTerminalConfiguration defaults = std::make_shared<TerminalConfiguration>();
  return defaults;
}

}  // namespace term
