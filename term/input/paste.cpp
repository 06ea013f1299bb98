// Pasted text for the program: bracketed when it asked for that (line breaks
// then stay as pasted), else with line breaks rewritten as configured, and
// always without controls but the tab and the line ends. The text itself is
// never logged, only its size.

#include "term/input/paste.h"

#include <string>
#include <string_view>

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

}  // namespace

std::string remove_paste_markers(std::string_view text) {
  return remove_until_gone(remove_once(text, kPasteStartMarker), kPasteEndMarker);
}

errors::Result<void> send_paste(InputContext ctx, std::string_view text) {
  std::string output;
  NewlineCanon canon = NewlineCanon::None;
  if (ctx.modes.bracketed_paste) {
    output.append(kPasteStartMarker);
  } else {
    canon = ctx.config.canonicalize_pasted_newlines();
  }
  // A paste is text: a control in it would act in the program as if typed
  // (a ^C aborts a line editor's bracketed paste and has the rest run, an
  // ESC starts a sequence), so only the tab and the line ends stay.
  output.append(utf8::remove_controls(remove_paste_markers(canonicalize(canon, text)), U"\t\n\r"));
  if (ctx.modes.bracketed_paste) output.append(kPasteEndMarker);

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
