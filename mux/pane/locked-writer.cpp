// Writing all of a text into a pane's input.

#include "mux/pane/locked-writer.h"

#include <cerrno>

namespace mux {

errors::Result<void> write_all_to(pty::PtyWriter& writer, std::string_view bytes) {
  while (!bytes.empty()) {
    auto written = writer.write(bytes);
    if (!written) {
      // Nothing is taken off `bytes` here, so the same remainder is tried again.
      if (written.error().os_error == EINTR) continue;
      return errors::fail(written.error().to_string());
    }
    // Without this, a writer that accepts nothing would keep the loop running forever. On failure,
    // bytes accepted by earlier passes stay written, and the error does not tell how many.
    if (*written == 0) return errors::fail("failed to write whole buffer");
    bytes.remove_prefix(*written);
  }
  return {};
}

errors::Result<void> LockedWriter::write_all(std::string_view bytes) {
  return write_all_to(*writer_, bytes);
}

errors::Result<void> LockedWriter::flush() {
  if (auto flushed = writer_->flush(); !flushed) return errors::fail(flushed.error().to_string());
  return {};
}

}  // namespace mux
