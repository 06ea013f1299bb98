#pragma once

// The messages between a session handle and its thread: the requests the
// handle queues (each that expects an answer carries its own one-place reply
// channel) and the events the thread sends to whoever drives the user
// interaction (questions carry a reply channel too).

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "errors/error.h"
#include "pty/descriptors/file-descriptor.h"
#include "pty/system/pty-size.h"
#include "ssh/remote/ssh-child.h"
#include "ssh/remote/ssh-pty.h"
#include "ssh/session/bounded-channel.h"
#include "ssh/session/channel-id.h"
#include "ssh/sftp/sftp-requests.h"

namespace ssh {

using Environment = std::map<std::string, std::string>;

// The pty and process of a new remote pty channel.
struct PtyReply {
  std::unique_ptr<SshPty> pty;
  std::unique_ptr<SshChildProcess> child;
};

// A command started without a pty: its three streams and the process.
struct ExecResult {
  pty::FileDescriptor stdin_fd;
  pty::FileDescriptor stdout_fd;
  pty::FileDescriptor stderr_fd;
  std::unique_ptr<SshChildProcess> child;
};

struct NewPty {
  std::string term;
  pty::PtySize size;
  std::optional<std::string> command;  // none: the login shell
  std::optional<Environment> env;
  BoundedSender<errors::Result<PtyReply>> reply;
};

struct ResizePty {
  ChannelId channel = 0;
  pty::PtySize size;
  std::optional<BoundedSender<errors::Result<void>>> reply;
};

struct Exec {
  std::string command;
  std::optional<Environment> env;
  BoundedSender<errors::Result<ExecResult>> reply;
};

struct SignalChannel {
  ChannelId channel = 0;
  std::string signame;  // without "SIG"
  // SignalChannel { channel: 9, signame: "HUP" }
  std::string debug_string() const;
};

struct DropSession {};

// A channel to `host`:`port` from the server's side, its bytes carried by
// the socket of the reply.
struct DirectTcpip {
  std::string host;
  std::uint16_t port = 0;
  BoundedSender<errors::Result<pty::FileDescriptor>> reply;
};

struct SessionRequest {
  std::variant<NewPty, ResizePty, Exec, SftpRequest, SignalChannel, DropSession, DirectTcpip> value;
};

struct HostVerificationEvent {
  std::string message;
  BoundedSender<bool> reply;  // true: trust and go on
};

struct HostVerificationFailedEvent {
  std::string remote_address;  // host:port
  std::string key;             // the fingerprint
  std::optional<std::string> file;
};

struct AuthenticationPrompt {
  std::string prompt;
  bool echo = false;
};

struct AuthenticationEvent {
  std::string username;
  std::string instructions;
  std::vector<AuthenticationPrompt> prompts;
  // The answers in the order of the prompts; none: the user cancelled.
  BoundedSender<std::vector<std::string>> reply;
};

struct Banner {
  std::optional<std::string> text;
};
struct SessionError {
  std::string message;  // the whole chain of the failure
  // The message is for the user as it stands (the server's refusal, in
  // OpenSSH's words), not a failure to prefix with "Error: ".
  bool plain = false;
};
struct Authenticated {};

using SessionEvent = std::variant<Banner, HostVerificationEvent, AuthenticationEvent,
                                  HostVerificationFailedEvent, SessionError, Authenticated>;

}  // namespace ssh
