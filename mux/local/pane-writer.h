#pragma once

// The one writer into a local pane's pseudo-terminal, shared by the pane's
// `writer` (the tmux domain's commands) and by its terminal's answer thread
// (keys, pastes, typed text and answers, which the terminal's callers also
// write straight through try_write while that thread is idle), behind one
// lock so that their writes never interleave.
//
//   auto shared = std::make_shared<SharedPaneWriter>(std::move(pty_writer));
//   auto terminal = term::Terminal::create(..., pane_writer_sink(shared));
//   (void)shared->write_all("ls\r");

#include <atomic>
#include <memory>
#include <mutex>
#include <string_view>

#include "errors/error.h"
#include "mux/pane/locked-writer.h"
#include "pty/system/byte-stream.h"
#include "term/terminal/answer-writer.h"

namespace mux {

class SharedPaneWriter {
 public:
  explicit SharedPaneWriter(std::unique_ptr<pty::PtyWriter> writer) : writer_(std::move(writer)) {}

  errors::Result<void> write_all(std::string_view bytes);
  // As much of `bytes` as the pty takes without waiting; none while another
  // write holds the lock.
  errors::Result<std::size_t> try_write(std::string_view bytes);
  errors::Result<void> flush();
  LockedWriter lock();
  // Without the lock: a write waiting for the program gives up (the pane
  // is going).
  void interrupt() noexcept { writer_->interrupt(); }
  // Whether write_all, try_write or lock was called since the last call.
  bool take_written() { return written_.exchange(false); }

 private:
  std::atomic<bool> written_{false};
  std::mutex mutex_;
  std::unique_ptr<pty::PtyWriter> writer_;
};

// A sink over the shared writer for a terminal's answer thread. Once the
// terminal is being dropped (interrupt), writes not yet started fail at once
// instead of waiting on a program that does not read.
std::unique_ptr<term::ByteSink> pane_writer_sink(std::shared_ptr<SharedPaneWriter> writer);

}  // namespace mux
