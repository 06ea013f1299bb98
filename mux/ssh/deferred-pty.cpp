// The deferred pty, reader and writer of an SSH pane.

#include "mux/ssh/deferred-pty.h"

#include <limits>

namespace mux {
namespace {

// Lets a pane read, write and resize before its remote pty exists. Reader and writer each hold a
// current stream and a receiver for its replacement, and change over inside their own calls. The
// pty keeps a variant that `check_connected` moves from Connecting to Connected and that never
// goes back; the methods that call it hold `mutex_`. Sizes set before the change are kept in the
// shared size and applied at the switch.
constexpr std::string_view kTooLarge = "number too large to fit in target type";

bool fits(std::size_t value) { return value <= std::numeric_limits<std::uint16_t>::max(); }

}  // namespace

errors::Result<pty::PtySize> pty_size_in_range(const TerminalSize& size) {
  // Checked before the casts, which would wrap silently: 65616 columns would turn into 80.
  if (!fits(size.rows) || !fits(size.cols) || !fits(size.pixel_width) ||
      !fits(size.pixel_height)) {
    return errors::fail(std::string(kTooLarge));
  }
  return pty::PtySize{static_cast<std::uint16_t>(size.rows), static_cast<std::uint16_t>(size.cols),
                      static_cast<std::uint16_t>(size.pixel_width),
                      static_cast<std::uint16_t>(size.pixel_height)};
}

// ---- reader

pty::IoResult WrappedSshPtyReader::read(std::span<char> buffer) {
  pty::IoResult first = reader_->read(buffer);
  if (first && *first > 0) return first;
  // Blocks until the remote reader arrives or its sender is gone. `first` is kept so that the
  // original end or error can be returned in the second case. The end of the remote reader comes
  // through here too.
  auto next = replacement_.recv();
  if (!next) return first;
  reader_ = std::move(*next);
  return reader_->read(buffer);
}

// ---- writer

pty::IoResult WrappedSshPtyWriter::write(std::string_view bytes) {
  // Polls instead of waiting, because the dialogue needs the user's typing while no replacement
  // exists. Switching before the write keeps one call's bytes on one writer.
  if (auto next = replacement_.try_recv(); auto* writer = std::get_if<0>(&next)) {
    writer_ = std::move(*writer);
  }
  return writer_->write(bytes);
}

std::expected<void, pty::IoError> WrappedSshPtyWriter::flush() {
  auto flushed = writer_->flush();
  if (flushed) return flushed;
  auto next = replacement_.recv();
  if (!next) return flushed;
  writer_ = std::move(*next);
  return writer_->flush();
}

// ---- pty

WrappedSshPty::WrappedSshPty(HandOffReceiver<std::unique_ptr<ssh::SshPty>> connected,
                             std::unique_ptr<WrappedSshPtyReader> reader,
                             std::shared_ptr<SharedTerminalSize> size, std::string destination,
                             std::shared_ptr<std::atomic<bool>> failure_shown)
    : state_(Connecting{std::move(connected), std::move(size)}),
      reader_(std::move(reader)),
      destination_(std::move(destination)),
      failure_shown_(std::move(failure_shown)) {}

std::optional<std::string> WrappedSshPty::program_name() const {
  if (destination_.empty()) return std::nullopt;
  return destination_;
}

errors::Result<void> WrappedSshPty::check_connected() const {
  // The caller must hold `mutex_`. The lock order is `mutex_` first, then the size's mutex, as in
  // `resize` and `get_size`.
  auto* connecting = std::get_if<Connecting>(&state_);
  if (!connecting) return {};
  auto arrived = connecting->connected.try_recv();
  auto* pty = std::get_if<0>(&arrived);
  // An empty channel and a closed one are treated alike: the state stays Connecting and the call
  // succeeds.
  if (!pty) return {};
  errors::Result<void> resized;
  {
    std::lock_guard lock(connecting->size->mutex);
    auto size = pty_size_in_range(connecting->size->size);
    if (!size) return std::unexpected(std::move(size.error()));
    resized = (*pty)->resize(*size);
  }
  // Must stay outside the size lock's block: the assignment destroys the Connecting state and may
  // release the last reference to the shared size, and with it the locked mutex.
  state_ = Connected{std::move(*pty)};
  return resized;
}

errors::Result<void> WrappedSshPty::resize(pty::PtySize size) {
  std::lock_guard lock(mutex_);
  if (auto* connected = std::get_if<Connected>(&state_)) return connected->pty->resize(size);
  {
    auto& shared = *std::get<Connecting>(state_).size;
    std::lock_guard size_lock(shared.mutex);
    shared.size.rows = size.rows;
    shared.size.cols = size.cols;
    shared.size.pixel_width = size.pixel_width;
    shared.size.pixel_height = size.pixel_height;
  }
  // The size is stored first, so a pty that arrived meanwhile is switched in with the new size.
  // The block above has to end before this call, which locks the same non-recursive mutex.
  return check_connected();
}

errors::Result<pty::PtySize> WrappedSshPty::get_size() const {
  std::lock_guard lock(mutex_);
  if (auto* connected = std::get_if<Connected>(&state_)) return connected->pty->get_size();
  errors::Result<pty::PtySize> size;
  {
    auto& shared = *std::get<Connecting>(state_).size;
    std::lock_guard size_lock(shared.mutex);
    size = pty_size_in_range(shared.size);
  }
  // The size is copied before the switch is tried, since the switch discards this object's hold on
  // the shared size.
  if (!size) return size;
  if (auto checked = check_connected(); !checked) return std::unexpected(std::move(checked.error()));
  return size;
}

errors::Result<std::unique_ptr<pty::PtyReader>> WrappedSshPty::try_clone_reader() const {
  std::lock_guard lock(mutex_);
  if (auto checked = check_connected(); !checked) return std::unexpected(std::move(checked.error()));
  // The move below leaves `reader_` null, which is how a second call is recognised.
  if (!reader_) return errors::fail("reader already taken");
  return std::unique_ptr<pty::PtyReader>(std::move(reader_));
}

errors::Result<std::unique_ptr<pty::PtyWriter>> WrappedSshPty::take_writer() {
  return errors::fail("writer must be created during bootstrap");
}

std::optional<pid_t> WrappedSshPty::foreground_process_group() const {
  std::lock_guard lock(mutex_);
  (void)check_connected();
  return std::nullopt;
}

bool WrappedSshPty::still_connecting() const {
  std::lock_guard lock(mutex_);
  (void)check_connected();
  // Unlike `is_connected` and `connection_lost`, which only look at the state, this call can
  // itself perform the switch.
  return !std::holds_alternative<Connected>(state_);
}

bool WrappedSshPty::connection_lost() const {
  std::lock_guard lock(mutex_);
  const auto* connected = std::get_if<Connected>(&state_);
  return connected && connected->pty->connection_lost();
}

bool WrappedSshPty::is_connected() const {
  std::lock_guard lock(mutex_);
  return std::holds_alternative<Connected>(state_);
}

}  // namespace mux
