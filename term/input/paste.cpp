// Pasted text for the program: bracketed when it asked for that (line breaks
// then stay as pasted), else with line breaks rewritten as configured, and
// always without controls but the tab and the line ends. The text itself is
// never logged, only its size.

#include "term/input/paste.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "logging/log.h"
#include "term/input/input.h"
#include "term/log-targets.h"
#include "utf8/controls.h"

namespace term {

namespace {

// One left-to-right pass without overlap.
std::string remove_once(std::string_view text, std::string_view marker) {
  std::string out;
  out.reserve(text.size());
  std::size_t from = 0;
  for (std::size_t at = text.find(marker); at != std::string_view::npos;
       at = text.find(marker, from)) {
    out.append(text.substr(from, at - from));
    from = at + marker.size();
  }
  out.append(text.substr(from));
  return out;
}

// The same result as repeating the pass until nothing is found, in one
// pass: the output never holds the marker, so a marker can only form at its
// end, right after a byte is appended.
std::string remove_until_gone(std::string_view text, std::string_view marker) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    out.push_back(c);
    if (out.size() >= marker.size() && std::string_view(out).ends_with(marker)) {
      out.resize(out.size() - marker.size());
    }
  }
  return out;
}

// Printable ASCII, tabs and line ends alone.
bool is_plain_text(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 0x20 && c < 0x7F) || c == '\t' || c == '\n' || c == '\r';
  });
}

}  // namespace

std::string remove_paste_markers(std::string_view text) {
  // Both markers begin with ESC: without one there is nothing to remove.
  if (text.find('\x1b') == std::string_view::npos) return std::string(text);
  return remove_until_gone(remove_once(text, kPasteStartMarker), kPasteEndMarker);
}

errors::Result<void> send_paste(InputContext ctx, std::string_view text) {
  const NewlineCanon canon =
      ctx.modes.bracketed_paste ? NewlineCanon::None : ctx.config.canonicalize_pasted_newlines();
  // A paste is text: a control in it would act in the program as if typed
  // (a ^C aborts a line editor's bracketed paste and has the rest run, an
  // ESC starts a sequence), so only the tab and the line ends stay. Plain
  // text, as most pastes are, holds neither a control nor a marker and is
  // not copied again to find out.
  std::string cleaned = canonicalize(canon, text);
  if (!is_plain_text(cleaned)) {
    cleaned = utf8::remove_controls(remove_paste_markers(cleaned), U"\t\n\r");
  }
  std::string output;
  if (ctx.modes.bracketed_paste) {
    output.reserve(kPasteStartMarker.size() + cleaned.size() + kPasteEndMarker.size());
    output.append(kPasteStartMarker).append(cleaned).append(kPasteEndMarker);
  } else {
    output = std::move(cleaned);
  }

  logging::trace(kTerminalStateLogTarget,
                 "send_paste: {} bytes pasted, {} bytes sent, bracketed {}", text.size(),
                 output.size(), ctx.modes.bracketed_paste);
  return send_text(ctx, output);
}

errors::Result<void> send_text(InputContext ctx, std::string_view text) {
  if (!text.empty()) {
    if (auto written = ctx.answers.write_input(text); !written) return written;
  }
  return ctx.answers.flush();
}

}  // namespace term
