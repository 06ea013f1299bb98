#pragma once

// A ProxyCommand's standard error, read from the start on a thread of its
// own and passed on to ours as it comes, where it went when the command had
// that as its own: the command never stops on a full pipe while the session
// waits for the server or for the user at a prompt. Until the session is
// set up, the last `kKeptBytes` of it are also kept, for the user to be
// shown when the connection fails (as OpenSSH's terminal shows them).
//
//   auto said = ProxyErrors::start(std::move(read_end));
//   ... if the connection fails: show((*said)->kept(kProxyErrorsPatience));
//   ... once it is set up:       (*said)->stop_keeping();

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "errors/error.h"
#include "pty/descriptors/file-descriptor.h"

namespace ssh {

class ProxyErrors {
 public:
  static constexpr std::size_t kKeptBytes = 16 * 1024;

  // Starts reading `read_end`; `pass_on` is where every byte goes
  // (standard error unless given, for tests).
  static errors::Result<std::unique_ptr<ProxyErrors>> start(pty::FileDescriptor read_end,
                                                            int pass_on = 2);
  ProxyErrors(const ProxyErrors&) = delete;
  ProxyErrors& operator=(const ProxyErrors&) = delete;
  // Stops reading at once, whether or not the command's end came.
  ~ProxyErrors();

  // What was kept, once the command's standard error ended or `patience`
  // passed, without the last line's end. When more was said than is kept,
  // from the start of a line, after a line that says how much was left out.
  std::string kept(std::chrono::milliseconds patience);
  // The session is set up: nothing more is kept.
  void stop_keeping();

 private:
  ProxyErrors(pty::FileDescriptor read_end, pty::FileDescriptor stop_read,
              pty::FileDescriptor stop_write, int pass_on);
  void drain();
  void keep(std::string_view bytes);

  pty::FileDescriptor read_end_;
  pty::FileDescriptor stop_read_;
  pty::FileDescriptor stop_write_;
  int pass_on_;

  std::mutex mutex_;
  std::condition_variable ended_changed_;
  std::string kept_;
  std::size_t left_out_ = 0;
  bool keeping_ = true;
  bool ended_ = false;

  std::thread thread_;
};

}  // namespace ssh
