/*
 * Lets the program use libssh2 without linking to it, by naming the needed functions in one list
 * and building a table type from it. A connection calls `load_libssh2` first and gets an ordinary
 * error if the library cannot be loaded. Code after that calls through `libssh2()`, which aborts
 * the process if the table is not available. The libssh2 headers are still needed at build time
 * for types, constants and macros.
 */
#pragma once

// libssh2, opened on the first connection that uses it (lazy-library/), as
// libssh is (ssh/libssh/libssh-library.h). `load_libssh2` is called where a
// connection starts; after it succeeds `libssh2()` gives the functions.

#include <libssh2.h>
#include <libssh2_sftp.h>

#include "lazy-library/lazy-library.h"

namespace ssh {

// A function has to be listed here before it can be called through `libssh2()`. List the real
// exported symbol, not a convenience macro: `libssh2().libssh2_channel_open_session(s)` works
// because the header's macro rewrites it to `libssh2_channel_open_ex`, which is in the list, and
// `libssh2_session_disconnect` likewise becomes `libssh2_session_disconnect_ex`.
#define LIBSSH2_FUNCTIONS(X) \
  X(libssh2_agent_connect) X(libssh2_agent_disconnect) X(libssh2_agent_free) \
  X(libssh2_agent_get_identity) X(libssh2_agent_init) X(libssh2_agent_list_identities) \
  X(libssh2_agent_userauth) X(libssh2_channel_direct_tcpip_ex) X(libssh2_channel_eof) X(libssh2_channel_free) \
  X(libssh2_channel_get_exit_signal) X(libssh2_channel_get_exit_status) \
  X(libssh2_channel_open_ex) X(libssh2_channel_process_startup) X(libssh2_channel_read_ex) \
  X(libssh2_channel_request_pty_ex) X(libssh2_channel_request_pty_size_ex) \
  X(libssh2_channel_send_eof) X(libssh2_channel_setenv_ex) X(libssh2_channel_wait_closed) \
  X(libssh2_channel_write_ex) X(libssh2_free) X(libssh2_hostkey_hash) X(libssh2_init) \
  X(libssh2_knownhost_addc) X(libssh2_knownhost_checkp) X(libssh2_knownhost_free) \
  X(libssh2_knownhost_init) X(libssh2_knownhost_readline) X(libssh2_knownhost_writeline) \
  X(libssh2_session_abstract) X(libssh2_session_banner_get) X(libssh2_session_block_directions) \
  X(libssh2_session_disconnect_ex) X(libssh2_session_free) X(libssh2_session_get_blocking) \
  X(libssh2_session_handshake) X(libssh2_session_hostkey) X(libssh2_session_init_ex) \
  X(libssh2_session_last_errno) X(libssh2_session_last_error) X(libssh2_session_method_pref) \
  X(libssh2_session_set_blocking) X(libssh2_sftp_close_handle) X(libssh2_sftp_fstat_ex) \
  X(libssh2_sftp_fsync) X(libssh2_sftp_init) X(libssh2_sftp_last_error) X(libssh2_sftp_mkdir_ex) \
  X(libssh2_sftp_open_ex) X(libssh2_sftp_read) X(libssh2_sftp_readdir_ex) \
  X(libssh2_sftp_rename_ex) X(libssh2_sftp_rmdir_ex) X(libssh2_sftp_shutdown) \
  X(libssh2_sftp_stat_ex) X(libssh2_sftp_symlink_ex) X(libssh2_sftp_unlink_ex) \
  X(libssh2_sftp_write) X(libssh2_trace) X(libssh2_userauth_authenticated) \
  X(libssh2_userauth_keyboard_interactive_ex) X(libssh2_userauth_list) \
  X(libssh2_userauth_password_ex) X(libssh2_userauth_publickey_fromfile_ex)
LAZY_LIBRARY_TABLE(Libssh2Functions, LIBSSH2_FUNCTIONS);

// "cannot load libssh2.so.1, needed for SSH connections over libssh2: ...".
errors::Result<void> load_libssh2();

// The functions; only after `load_libssh2` succeeded.
const Libssh2Functions& libssh2();

}  // namespace ssh
