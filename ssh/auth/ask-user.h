#pragma once

// The bridge through which every secret is asked of the user: an
// `AuthenticationEvent` with the prompts and a one-place reply channel, then
// a blocking wait for the answers. Answers are never logged.
// Texts from the server (banners, keyboard-interactive instructions and
// prompts) go out as sent; the side that shows them takes out controls.

#include <string>
#include <string_view>
#include <vector>

#include "errors/error.h"
#include "ssh/session/requests.h"

namespace ssh {

// The answers in prompt order. Fails with "sending Authenticate request to
// user", "waiting for authentication answers from user", or, when
// `empty_is_cancel` holds and the list is empty, "user cancelled
// authentication".
errors::Result<std::vector<std::string>> ask_user(const BoundedSender<SessionEvent>& events,
                                                  std::string username, std::string instructions,
                                                  std::vector<AuthenticationPrompt> prompts,
                                                  bool empty_is_cancel = true);

}  // namespace ssh
