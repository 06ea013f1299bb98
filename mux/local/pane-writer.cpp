// The shared writer of a local pane and the terminal's sink over it.

#include "mux/local/pane-writer.h"

#include <atomic>

namespace mux {
namespace {

class PaneWriterSink final : public term::ByteSink {
 public:
  explicit PaneWriterSink(std::shared_ptr<SharedPaneWriter> writer) : writer_(std::move(writer)) {}

  errors::Result<void> write(std::string_view bytes) override {
    if (interrupted_.load()) return errors::fail("the pane's terminal is closing");
    return writer_->write_all(bytes);
  }
  errors::Result<void> flush() override { return writer_->flush(); }
  errors::Result<std::size_t> try_write(std::string_view bytes) override {
    if (interrupted_.load()) return 0;
    return writer_->try_write(bytes);
  }
  void interrupt() noexcept override {
    interrupted_.store(true);
    writer_->interrupt();
  }

 private:
  std::shared_ptr<SharedPaneWriter> writer_;
  std::atomic<bool> interrupted_{false};
};

}  // namespace

errors::Result<void> SharedPaneWriter::write_all(std::string_view bytes) {
  // Marked before the write: the answer cannot be read before it.
  written_.store(true);
  std::lock_guard lock(mutex_);
  return write_all_to(*writer_, bytes);
}

errors::Result<std::size_t> SharedPaneWriter::try_write(std::string_view bytes) {
  std::unique_lock lock(mutex_, std::try_to_lock);
  if (!lock.owns_lock()) return 0;
  written_.store(true);
  auto taken = writer_->try_write(bytes);
  if (!taken) return errors::fail(taken.error().to_string());
  return *taken;
}

errors::Result<void> SharedPaneWriter::flush() {
  std::lock_guard lock(mutex_);
  if (auto flushed = writer_->flush(); !flushed) return errors::fail(flushed.error().to_string());
  return {};
}

LockedWriter SharedPaneWriter::lock() {
  written_.store(true);
  return LockedWriter(std::unique_lock(mutex_), *writer_);
}

std::unique_ptr<term::ByteSink> pane_writer_sink(std::shared_ptr<SharedPaneWriter> writer) {
  return std::make_unique<PaneWriterSink>(std::move(writer));
}

}  // namespace mux
