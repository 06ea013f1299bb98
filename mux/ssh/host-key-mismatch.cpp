// The host-key mismatch warning and the answer rule of the trust question.

#include "mux/ssh/host-key-mismatch.h"

#include <fmt/format.h>

#include "cell/cell-attributes.h"
#include "mux/connect-ui/server-text.h"

namespace mux {
namespace {

// Builds the changed-key warning as an ordered list of screen changes and judges the reply to the
// trust question. Two small helpers wrap a text intensity and a line attribute as changes, to be
// placed between the pieces of text they affect. The event's texts are made displayable before
// they enter the list.
surface::Change intensity(cell::Intensity value) {
  return surface::Change(
      surface::Change::Attribute{cell::AttributeChange::of_intensity(value)});
}

surface::Change line_attribute(surface::LineAttribute attribute) {
  return surface::Change(surface::Change::LineAttribute{attribute});
}

}  // namespace

std::vector<surface::Change> host_key_mismatch_changes(ssh::HostVerificationFailedEvent event) {
  using surface::Change;
  // The address and fingerprint come from the session thread; the file is
  // the user's, shown as its path.
  std::string host_lines =
      fmt::format("The host is {}, and its fingerprint is\r\n{}\r\n",
                  server_text_for_display(event.remote_address), server_text_for_display(event.key));
  // Without a file there is no entry to point to, so the text ends after the fingerprint.
  if (event.file) {
    host_lines += fmt::format(
        "If the administrator confirms that the key has changed, you can\r\n"
        "fix this for yourself by removing the offending entry from\r\n"
        "{} and then try connecting again.\r\n",
        server_text_for_display(*event.file));
  }
  // A double-height line is made of two rows with the same text, one showing the top half and one
  // the bottom, so both headings must stay identical. Each bold stretch is closed with Normal,
  // which leaves the host details and later output plain.
  return {
      intensity(cell::Intensity::Bold),
      line_attribute(surface::LineAttribute::DoubleHeightTopHalfLine),
      Change::text("REMOTE HOST IDENTIFICATION CHANGED\r\n"),
      line_attribute(surface::LineAttribute::DoubleHeightBottomHalfLine),
      Change::text("REMOTE HOST IDENTIFICATION CHANGED\r\n"),
      Change::text("SOMEONE MAY BE DOING SOMETHING NASTY!\r\n"),
      intensity(cell::Intensity::Normal),
      Change::text("\r\nThere are two likely causes for this:\r\n"),
      Change::text(" 1. Someone is eavesdropping right now (man-in-the-middle attack)\r\n"),
      Change::text(" 2. The host key may have been changed by the administrator\r\n"),
      Change::text("\r\n"),
      intensity(cell::Intensity::Bold),
      Change::text("Please contact your system administrator to discuss how to proceed!\r\n"),
      intensity(cell::Intensity::Normal),
      Change::text("\r\n"),
      Change::text(std::move(host_lines)),
  };
}

// The match is exact, with no trimming or case folding: "Yes", "y " and an empty line all count as
// refusal.
bool accepts_host(std::string_view line) {
  return line == "y" || line == "Y" || line == "yes" || line == "YES";
}

}  // namespace mux
