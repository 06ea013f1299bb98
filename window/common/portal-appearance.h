#pragma once

// What the desktop settings portal says about the appearance, for the back
// ends' appearance question. Until the portal is consulted here the answer
// is always "no answer", and the back ends decide from their own settings.

#include <optional>

#include "errors/error.h"
#include "window/common/window-event.h"

namespace window {

// None: the portal has no answer. GUI thread.
errors::Result<std::optional<Appearance>> portal_appearance();

}  // namespace window
