#pragma once

// A pane's input writer handed out with the pane's writer lock held: while
// the caller keeps it, nothing else writes into the pane (the terminal's
// answers and other callers wait). Drop it before writing to the same pane
// again.
//
//   if (auto input = pane->writer()) (void)input->write_all("\n\n");

#include <mutex>
#include <string_view>

#include "errors/error.h"
#include "pty/system/byte-stream.h"

namespace mux {

class LockedWriter {
 public:
  LockedWriter(std::unique_lock<std::mutex> lock, pty::PtyWriter& writer)
      : lock_(std::move(lock)), writer_(&writer) {}

  // Every byte, retrying short and interrupted writes; the I/O error as an
  // error value.
  errors::Result<void> write_all(std::string_view bytes);
  errors::Result<void> flush();

 private:
  std::unique_lock<std::mutex> lock_;
  pty::PtyWriter* writer_;
};

// The same for callers that already hold the lock.
errors::Result<void> write_all_to(pty::PtyWriter& writer, std::string_view bytes);

}  // namespace mux
