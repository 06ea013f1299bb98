#pragma once

// What the session thread needs of an SSH library, implemented once for
// libssh and once for libssh2. Every object here lives on the session
// thread only. Reads and writes answer none for "would block" and 0 bytes
// read for the end of the stream.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "errors/error.h"
#include "pty/system/exit-status.h"
#include "pty/system/pty-size.h"
#include "ssh/sftp/sftp-requests.h"

namespace ssh {

using ChannelIo = errors::Result<std::optional<std::size_t>>;

class BackendChannel {
 public:
  virtual ~BackendChannel() = default;
  virtual errors::Result<void> request_agent_forwarding() = 0;
  virtual errors::Result<void> request_pty(const std::string& term, pty::PtySize size) = 0;
  virtual errors::Result<void> set_env(const std::string& name, const std::string& value) = 0;
  virtual errors::Result<void> exec(const std::string& command) = 0;
  virtual errors::Result<void> shell() = 0;
  virtual errors::Result<void> resize(pty::PtySize size) = 0;
  // libssh2 sends nothing and succeeds.
  virtual errors::Result<void> signal(const std::string& signame) = 0;
  // `stream` 0 is the output, 1 the extended data (standard error).
  virtual ChannelIo read(int stream, std::span<char> buffer) = 0;
  virtual ChannelIo write(std::string_view bytes) = 0;
  // Sends the end of the input; the channel stays open for the output that
  // is still to come. Failures are ignored.
  virtual void send_eof() = 0;
  // None while the process has not been seen to end.
  virtual std::optional<pty::ExitStatus> exit_status() = 0;
  // Whether the server closed the channel: no status can come any more.
  virtual bool is_closed() = 0;
};

class SftpFileBackend {
 public:
  virtual ~SftpFileBackend() = default;
  virtual SftpResult<void> write(std::string_view bytes) = 0;
  virtual SftpResult<std::string> read(std::size_t max) = 0;
  virtual SftpResult<void> flush() = 0;
  virtual SftpResult<void> set_metadata(const Metadata& metadata) = 0;
  virtual SftpResult<Metadata> metadata() = 0;
  virtual SftpResult<void> fsync() = 0;
};

class SftpDirBackend {
 public:
  virtual ~SftpDirBackend() = default;
  // The next entry's name and metadata; at the end an error "no more files".
  virtual SftpResult<DirEntry> next() = 0;
};

class SftpBackend {
 public:
  virtual ~SftpBackend() = default;
  virtual SftpResult<std::unique_ptr<SftpFileBackend>> open(const std::string& path,
                                                            const OpenOptions& options) = 0;
  virtual SftpResult<std::unique_ptr<SftpDirBackend>> open_dir(const std::string& path) = 0;
  // Whether `read_dir` leaves out "." and "..".
  virtual bool skips_dot_entries() const = 0;
  virtual SftpResult<void> create_dir(const std::string& path, std::int32_t mode) = 0;
  virtual SftpResult<void> remove_dir(const std::string& path) = 0;
  virtual SftpResult<Metadata> metadata(const std::string& path) = 0;
  virtual SftpResult<Metadata> symlink_metadata(const std::string& path) = 0;
  virtual SftpResult<void> set_metadata(const std::string& path, const Metadata& metadata) = 0;
  virtual SftpResult<void> symlink(const std::string& target, const std::string& link) = 0;
  virtual SftpResult<std::string> read_link(const std::string& path) = 0;
  virtual SftpResult<std::string> canonicalize(const std::string& path) = 0;
  virtual SftpResult<void> rename(const std::string& from, const std::string& to,
                                  const RenameOptions& options) = 0;
  virtual SftpResult<void> remove_file(const std::string& path) = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual int socket() const = 0;
  // Whether the library found the end of its connection itself, in a read
  // or a write, and holds the session as failed (it may have closed its
  // socket then). The socket's own state tells the rest.
  virtual bool connection_failed() = 0;
  // The poll events the library waits for on its socket.
  virtual short poll_events() = 0;
  virtual void set_blocking(bool blocking) = 0;
  // Whether `send_keepalive` sends anything (libssh only).
  virtual bool has_keepalive() const = 0;
  virtual errors::Result<void> send_keepalive() = 0;
  virtual errors::Result<std::unique_ptr<BackendChannel>> open_session_channel() = 0;
  // A channel to `host`:`port` as the server reaches it (direct-tcpip).
  virtual errors::Result<std::unique_ptr<BackendChannel>> open_direct_tcpip(
      const std::string& host, std::uint16_t port) = 0;
  // An agent-forwarding channel the server opened, once acceptance is on.
  virtual std::unique_ptr<BackendChannel> take_agent_channel() = 0;
  // Opened on first use; a failure leaves it to the next request.
  virtual SftpResult<SftpBackend*> sftp() = 0;
};

}  // namespace ssh
