#pragma once

// libssh, opened on the first connection that uses it (lazy-library/): a
// program that never connects over SSH does not load libssh and the
// Kerberos and crypto libraries under it. `load_libssh` is called where a
// connection starts; after it succeeds `libssh()` gives the functions.
//
//   if (auto loaded = load_libssh(); !loaded) return std::unexpected(loaded.error());
//   ssh_session session = libssh().ssh_new();

#include <libssh/callbacks.h>
#include <libssh/libssh.h>
#include <libssh/sftp.h>

#include "lazy-library/lazy-library.h"

namespace ssh {

#define LIBSSH_FUNCTIONS(X) \
  X(sftp_attributes_free) X(sftp_canonicalize_path) X(sftp_close) X(sftp_closedir) \
  X(sftp_dir_eof) X(sftp_free) X(sftp_fstat) X(sftp_fsync) X(sftp_get_error) X(sftp_init) \
  X(sftp_lstat) X(sftp_mkdir) X(sftp_new) X(sftp_open) X(sftp_opendir) X(sftp_read) \
  X(sftp_readdir) X(sftp_readlink) X(sftp_rename) X(sftp_rmdir) X(sftp_setstat) X(sftp_stat) \
  X(sftp_symlink) X(sftp_unlink) X(sftp_write) X(ssh_channel_change_pty_size) X(ssh_channel_free) \
  X(ssh_channel_get_exit_status) X(ssh_channel_get_session) X(ssh_channel_is_closed) \
  X(ssh_channel_is_eof) X(ssh_channel_new) X(ssh_channel_open_forward) X(ssh_channel_open_session) \
  X(ssh_channel_read_nonblocking) X(ssh_channel_request_auth_agent) X(ssh_channel_request_env) \
  X(ssh_channel_request_exec) X(ssh_channel_request_pty_size) X(ssh_channel_request_send_signal) \
  X(ssh_channel_request_shell) X(ssh_channel_send_eof) X(ssh_channel_write) \
  X(ssh_clean_pubkey_hash) X(ssh_connect) X(ssh_disconnect) X(ssh_free) X(ssh_get_error) \
  X(ssh_get_fd) X(ssh_get_issue_banner) X(ssh_get_poll_flags) X(ssh_get_publickey_hash) \
  X(ssh_get_server_publickey) X(ssh_get_serverbanner) X(ssh_get_status) X(ssh_key_free) \
  X(ssh_new) X(ssh_options_get) X(ssh_options_parse_config) X(ssh_options_set) \
  X(ssh_pki_export_privkey_to_pubkey) X(ssh_pki_import_privkey_file) X(ssh_pki_import_pubkey_file) \
  X(ssh_remove_channel_callbacks) X(ssh_send_ignore) X(ssh_session_is_known_server) \
  X(ssh_session_update_known_hosts) X(ssh_set_blocking) X(ssh_set_callbacks) \
  X(ssh_set_channel_callbacks) X(ssh_set_log_callback) X(ssh_string_free_char) \
  X(ssh_userauth_agent) X(ssh_userauth_kbdint) X(ssh_userauth_kbdint_getinstruction) \
  X(ssh_userauth_kbdint_getname) X(ssh_userauth_kbdint_getnprompts) X(ssh_userauth_kbdint_getprompt) \
  X(ssh_userauth_kbdint_setanswer) X(ssh_userauth_list) X(ssh_userauth_none) \
  X(ssh_userauth_password) X(ssh_userauth_publickey) X(ssh_userauth_try_publickey)
LAZY_LIBRARY_TABLE(LibsshFunctions, LIBSSH_FUNCTIONS);

// "cannot load libssh.so.4, needed for SSH connections over libssh: ...".
errors::Result<void> load_libssh();

// The functions; only after `load_libssh` succeeded.
const LibsshFunctions& libssh();

}  // namespace ssh
