#pragma once

// The exchange of one notification with the freedesktop notification
// service on the session bus: GetCapabilities, Notify, then waiting for this
// notification's ActionInvoked (which opens the URL) or NotificationClosed.
// Blocks the calling thread until one of them arrives.

#include "desktop-notify/toast.h"
#include "errors/error.h"

namespace desktop_notify {

// A record with a URL goes without its action to a service that cannot
// offer actions.
errors::Result<void> notify_and_wait(const Toast& toast);

// notify_and_wait, with its failure logged: the body of a notification thread.
void notification_thread_main(Toast toast);

}  // namespace desktop_notify
