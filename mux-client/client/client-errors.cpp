// The client's error texts.

#include "mux-client/client/client-errors.h"

#include <fmt/format.h>

#include "codec/pdu/pdu.h"
#include "config/frontend/version-info.h"

namespace mux_client {

// Builds the client's errors and recognises them again later. A kind's text goes in as the
// innermost message, so contexts added on the way up do not hide it from `is_innermost`. The texts
// therefore serve as identifiers as well as wording.
errors::Error client_was_destroyed() { return errors::Error(std::string(kClientWasDestroyed)); }

errors::Error timeout_error() { return errors::Error(std::string(kTimeout)); }

errors::Error send_pdu_send_error() {
  return errors::Error(std::string(kChannelSendError)).add_context("send_pdu send");
}

// Compares the whole root message exactly: "Timeout" under two contexts still matches, while
// "Timeout: read" as the root does not.
bool is_innermost(const errors::Error& error, std::string_view text) {
  return error.root_message() == text;
}

std::optional<std::string> connection_loss_detail(const errors::Error& error) {
  // Goes by the error's kind, not its text. A broken pipe counts as the server having gone away,
  // and `run_with_reconnect` puts its own words in place of the empty result.
  if (error.kind() == errors::ErrorKind::UnexpectedEof || error.kind() == errors::ErrorKind::BrokenPipe) {
    return std::nullopt;
  }
  return error.root_message();
}

std::string incompatible_version_text(std::string_view version, std::uint64_t codec_vers) {
  return fmt::format(
      "Please install the same version of tondrel-tty on both the client and server!\n"
      "The server version is {} (codec version {}),\n"
      "which is not compatible with our version \n"
      "{} (codec version {}).",
      version, codec_vers, config::version_info(), codec::CODEC_VERSION);
}

errors::Error no_such_domain(std::uint64_t id) {
  return errors::Error(fmt::format("no such domain {}", id));
}
errors::Error not_a_client_domain_instance(std::uint64_t id) {
  return errors::Error(fmt::format("domain {} is not a ClientDomain instance", id));
}
errors::Error remote_pane_has_no_local_pane(std::uint64_t id) {
  return errors::Error(fmt::format("remote pane id {} does not have a local pane id", id));
}

}  // namespace mux_client
