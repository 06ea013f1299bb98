// sd-bus's function names spelled as calls through the lazily opened table
// (lazy-sdbus/sd-bus-functions.h). Only a .cpp file includes this, as its
// last include: the names stop meaning the library's symbols from here on,
// so nothing links against libsystemd.
//
// No include guard on purpose: nothing includes it twice.

#include "lazy-sdbus/sd-bus-functions.h"

#define sd_bus_call (*::lazy_sdbus::sd_bus_functions().sd_bus_call)
#define sd_bus_call_method (*::lazy_sdbus::sd_bus_functions().sd_bus_call_method)
#define sd_bus_error_free (*::lazy_sdbus::sd_bus_functions().sd_bus_error_free)
#define sd_bus_error_is_set (*::lazy_sdbus::sd_bus_functions().sd_bus_error_is_set)
#define sd_bus_flush_close_unref (*::lazy_sdbus::sd_bus_functions().sd_bus_flush_close_unref)
#define sd_bus_get_events (*::lazy_sdbus::sd_bus_functions().sd_bus_get_events)
#define sd_bus_get_fd (*::lazy_sdbus::sd_bus_functions().sd_bus_get_fd)
#define sd_bus_get_timeout (*::lazy_sdbus::sd_bus_functions().sd_bus_get_timeout)
#define sd_bus_match_signal (*::lazy_sdbus::sd_bus_functions().sd_bus_match_signal)
#define sd_bus_message_append (*::lazy_sdbus::sd_bus_functions().sd_bus_message_append)
#define sd_bus_message_enter_container (*::lazy_sdbus::sd_bus_functions().sd_bus_message_enter_container)
#define sd_bus_message_new_method_call (*::lazy_sdbus::sd_bus_functions().sd_bus_message_new_method_call)
#define sd_bus_message_peek_type (*::lazy_sdbus::sd_bus_functions().sd_bus_message_peek_type)
#define sd_bus_message_read (*::lazy_sdbus::sd_bus_functions().sd_bus_message_read)
#define sd_bus_message_read_basic (*::lazy_sdbus::sd_bus_functions().sd_bus_message_read_basic)
#define sd_bus_message_read_strv (*::lazy_sdbus::sd_bus_functions().sd_bus_message_read_strv)
#define sd_bus_message_unref (*::lazy_sdbus::sd_bus_functions().sd_bus_message_unref)
#define sd_bus_new (*::lazy_sdbus::sd_bus_functions().sd_bus_new)
#define sd_bus_open_user (*::lazy_sdbus::sd_bus_functions().sd_bus_open_user)
#define sd_bus_process (*::lazy_sdbus::sd_bus_functions().sd_bus_process)
#define sd_bus_set_address (*::lazy_sdbus::sd_bus_functions().sd_bus_set_address)
#define sd_bus_set_bus_client (*::lazy_sdbus::sd_bus_functions().sd_bus_set_bus_client)
#define sd_bus_slot_unref (*::lazy_sdbus::sd_bus_functions().sd_bus_slot_unref)
#define sd_bus_start (*::lazy_sdbus::sd_bus_functions().sd_bus_start)
#define sd_bus_unref (*::lazy_sdbus::sd_bus_functions().sd_bus_unref)
#define sd_bus_wait (*::lazy_sdbus::sd_bus_functions().sd_bus_wait)
