#include "cli/asciicast/session-threads.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>

namespace cli::asciicast {

namespace {

void start_thread(auto&& body) {
  try {
    std::thread(std::forward<decltype(body)>(body)).detach();
  } catch (const std::system_error& e) {
    std::fprintf(stderr, "failed to spawn thread: %s\n", e.what());
    std::abort();
  }
}

// Reads up to 8192 bytes at a time until the end, an error, or a receiver that is gone.
template <class Read>
void pump(Read&& read, SessionMessage::Kind kind, const SessionChannel::Sender& sender) {
  char buffer[8192];
  for (;;) {
    auto n = read(std::span<char>(buffer));
    if (!n || *n == 0) break;
    if (!sender.send(SessionMessage{kind, std::string(buffer, *n), {}})) return;
  }
  sender.send(SessionMessage{kind, {}, {}});
}

}  // namespace

void start_reader_thread(std::unique_ptr<pty::PtyReader> reader, SessionMessage::Kind kind,
                         SessionChannel::Sender sender) {
  start_thread(
      [reader = std::shared_ptr<pty::PtyReader>(std::move(reader)), kind, s = std::move(sender)] {
        pump([&](std::span<char> buffer) { return reader->read(buffer); }, kind, s);
      });
}

void start_reader_thread(pty::FileDescriptor fd, SessionMessage::Kind kind,
                         SessionChannel::Sender sender) {
  start_thread(
      [fd = std::make_shared<pty::FileDescriptor>(std::move(fd)), kind, s = std::move(sender)] {
        pump([&](std::span<char> buffer) { return fd->read(buffer); }, kind, s);
      });
}

void start_waiter_thread(std::unique_ptr<pty::Child> child, SessionChannel::Sender sender) {
  start_thread([child = std::shared_ptr<pty::Child>(std::move(child)), s = std::move(sender)] {
    auto status = child->wait();
    if (status) s.send(SessionMessage{SessionMessage::Kind::Exited, {}, *status});
  });
}

}  // namespace cli::asciicast
