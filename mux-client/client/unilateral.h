#pragma once

// Pushes from the server (serial 0). `process_unilateral` runs on the client
// thread: it only sorts a frame by kind and starts the main-thread task
// that applies it; it fails for a kind that is never pushed, which ends the
// client loop's run.

#include <optional>

#include "codec/pdu/pdu.h"
#include "errors/error.h"
#include "mux/pane/pane-types.h"

namespace mux_client {

errors::Result<void> process_unilateral(std::optional<mux::DomainId> local_domain_id,
                                        codec::DecodedPdu decoded);

}  // namespace mux_client
