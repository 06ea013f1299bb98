#pragma once

// sd-bus (libsystemd), opened the first time a feature talks to the D-Bus
// session bus (lazy-library/): the desktop's appearance settings and the
// desktop notifications. libsystemd brings libgcrypt, liblz4, liblzma and
// libcap with it; a window on a desktop without a session bus never needs
// any of them. A feature calls `load_sd_bus` where it starts and reports its
// failure; the calls themselves go through `sd_bus_functions()`, spelled as sd-bus's
// own names in the files that include lazy-sdbus/sd-bus-calls.h.
//
//   if (auto loaded = lazy_sdbus::load_sd_bus(); !loaded) {
//     return std::unexpected(loaded.error());
//   }

#include <systemd/sd-bus.h>

#include "errors/error.h"
#include "lazy-library/lazy-library.h"

namespace lazy_sdbus {

#define SD_BUS_FUNCTIONS(X)                                                                      \
  X(sd_bus_call) X(sd_bus_call_method) X(sd_bus_error_free) X(sd_bus_error_is_set)               \
  X(sd_bus_flush_close_unref) X(sd_bus_get_events) X(sd_bus_get_fd) X(sd_bus_get_timeout)       \
  X(sd_bus_match_signal) X(sd_bus_message_append) X(sd_bus_message_enter_container)              \
  X(sd_bus_message_new_method_call) X(sd_bus_message_peek_type) X(sd_bus_message_read)           \
  X(sd_bus_message_read_basic) X(sd_bus_message_read_strv) X(sd_bus_message_unref) X(sd_bus_new) \
  X(sd_bus_open_user) X(sd_bus_process) X(sd_bus_set_address) X(sd_bus_set_bus_client)           \
  X(sd_bus_slot_unref) X(sd_bus_start) X(sd_bus_unref) X(sd_bus_wait)
LAZY_LIBRARY_TABLE(SdBusFunctions, SD_BUS_FUNCTIONS);

// Whether a session bus may be there to connect to: its address is set, or
// the socket sd-bus looks for by default ($XDG_RUNTIME_DIR/bus) exists.
bool session_bus_may_exist();

// sd_bus_open_user, under the environment's read lock: libsystemd reads the
// bus address and XDG_RUNTIME_DIR from the environment itself, and another
// thread's write may move the array it walks. Only after load_sd_bus.
int open_user_bus(sd_bus** bus);

// Opens libsystemd the first time; "cannot load libsystemd.so.0, needed for
// the D-Bus session bus: ..." when it cannot be loaded.
errors::Result<void> load_sd_bus();

// The table; only after load_sd_bus succeeded (else it ends the process
// with the loading error).
const SdBusFunctions& sd_bus_functions();

}  // namespace lazy_sdbus
