#pragma once

// Connecting an SSH session with its dialogue in a connection window: the
// progress, the host-key question and the prompts (hidden where the answer
// must not show) go to the window; a failure is shown there as
// "\r\nFailed: ..." and logged. Blocks the calling thread, which must not be
// the main thread (the window's answers come from key events it delivers).
//
//   auto session = ssh_connect_with_ui(ssh_config_for_domain(domain).value(), ui);

#include "errors/error.h"
#include "mux/connect-ui/connection-ui.h"
#include "mux/ssh/domain-ssh-config.h"
#include "ssh/session/session.h"

namespace mux {

errors::Result<ssh::Session> ssh_connect_with_ui(SshOptionMap ssh_config, const ConnectionUI& ui);

}  // namespace mux
