#pragma once

// The error texts of the client. The kinds a caller tells apart
// (`ClientWasDestroyed`, `Timeout`, `ChannelSendError`) are errors whose
// innermost message is the kind's text; `is_innermost` asks for one.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "errors/error.h"

namespace mux_client {

inline constexpr std::string_view kClientWasDestroyed = "Client was destroyed";
inline constexpr std::string_view kTimeout = "Timeout";
inline constexpr std::string_view kChannelSendError = "ChannelSendError";

errors::Error client_was_destroyed();
errors::Error timeout_error();
// "send_pdu send" over a ChannelSendError.
errors::Error send_pdu_send_error();

// Whether the innermost message of `error` is `text`.
bool is_innermost(const errors::Error& error, std::string_view text);

// Why a connection ended, for the person who used it: nothing when the
// server closed it or went away (the reading side saw its end), else the
// innermost failure, such as "read: Connection reset by peer".
std::optional<std::string> connection_loss_detail(const errors::Error& error);

// "Please install the same version of tondrel-tty on both the client and
// server!..." for a server of `version` speaking `codec_vers`.
std::string incompatible_version_text(std::string_view version, std::uint64_t codec_vers);

// The small shared texts built from one id.
errors::Error no_such_domain(std::uint64_t id);
errors::Error not_a_client_domain_instance(std::uint64_t id);
errors::Error remote_pane_has_no_local_pane(std::uint64_t id);

}  // namespace mux_client
