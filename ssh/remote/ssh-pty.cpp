#include "ssh/remote/ssh-pty.h"

#include <errno.h>

#include "ssh/session/requests.h"
#include "ssh/session/socket-io.h"

namespace ssh {

namespace {

class DescriptorReader : public pty::PtyReader {
 public:
  explicit DescriptorReader(pty::FileDescriptor fd) : fd_(std::move(fd)) {}
  pty::IoResult read(std::span<char> buffer) override {
    for (;;) {
      auto n = fd_.read(buffer);
      if (n || n.error().os_error != EINTR) return n;
    }
  }

 private:
  pty::FileDescriptor fd_;
};

class DescriptorWriter : public pty::PtyWriter {
 public:
  explicit DescriptorWriter(pty::FileDescriptor fd) : fd_(std::move(fd)) {}
  pty::IoResult write(std::string_view bytes) override {
    for (;;) {
      auto n = send_nosignal(fd_.raw(), bytes);
      if (n || n.error().os_error != EINTR) return n;
    }
  }
  std::expected<void, pty::IoError> flush() override { return {}; }

 private:
  pty::FileDescriptor fd_;
};

}  // namespace

std::unique_ptr<pty::PtyReader> descriptor_reader(pty::FileDescriptor fd) {
  return std::make_unique<DescriptorReader>(std::move(fd));
}

std::unique_ptr<pty::PtyWriter> descriptor_writer(pty::FileDescriptor fd) {
  return std::make_unique<DescriptorWriter>(std::move(fd));
}

SshPty::SshPty(ChannelId channel, pty::PtySize size, pty::FileDescriptor reader,
               pty::FileDescriptor writer)
    : size_(size), channel_(channel), reader_(std::move(reader)), writer_(std::move(writer)) {}

errors::Result<void> SshPty::resize(pty::PtySize size) {
  if (!tx_) return errors::fail(std::string(kDeadSession));
  if (auto sent = tx_->try_send(SessionRequest{ResizePty{channel_, size, std::nullopt}}); !sent) {
    return sent;
  }
  std::lock_guard lock(size_mutex_);
  size_ = size;
  return {};
}

errors::Result<pty::PtySize> SshPty::get_size() const {
  std::lock_guard lock(size_mutex_);
  return size_;
}

errors::Result<std::unique_ptr<pty::PtyReader>> SshPty::try_clone_reader() const {
  auto copy = reader_.try_clone();
  if (!copy) return std::unexpected(std::move(copy.error()));
  return descriptor_reader(std::move(*copy));
}

errors::Result<std::unique_ptr<pty::PtyWriter>> SshPty::take_writer() {
  auto copy = writer_.try_clone();
  if (!copy) return std::unexpected(std::move(copy.error()));
  return descriptor_writer(std::move(*copy));
}

}  // namespace ssh
