#pragma once

// The reading and writing ends a pane holds on a pseudo-terminal's master:
// output of the program comes out of a PtyReader, keyboard input goes into
// the PtyWriter. Each moves to its own thread.

#include <span>
#include <string_view>

#include "pty/descriptors/io-error.h"

namespace pty {

class PtyReader {
 public:
  virtual ~PtyReader() = default;
  // Bytes read into `buffer`; 0 is the end of the stream.
  virtual IoResult read(std::span<char> buffer) = 0;
};

class PtyWriter {
 public:
  // Dropping the writer ends the program's input.
  virtual ~PtyWriter() = default;
  // Bytes of `bytes` written, possibly fewer than all of them.
  virtual IoResult write(std::string_view bytes) = 0;
  // Bytes of `bytes` the program's side takes at once, possibly none, without
  // waiting for it to read and without buffering (no flush is owed for them).
  // Writers that cannot tell take none.
  virtual IoResult try_write(std::string_view) { return 0; }
  virtual std::expected<void, IoError> flush() = 0;
  // From any thread, while a write may be waiting for the program to read:
  // that write and every later one that would wait fail instead, so that
  // the pane can be dropped while its program ignores its input. Writers
  // that never wait keep the default, which does nothing.
  virtual void interrupt() noexcept {}
};

}  // namespace pty
