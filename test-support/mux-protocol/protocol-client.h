#pragma once

// A scripted client of the multiplexer protocol for tests and benchmarks:
// connects to a unix socket, sends units (or raw bytes) from the calling
// thread, and keeps every unit the server sends, read by a thread of its
// own. The caller waits for what it expects with its own loop (a test's
// main thread turns its event loop meanwhile).
//
//   auto client = test_support::ProtocolClient::connect(socket_path);
//   const std::uint64_t serial = (*client)->send(codec::Ping{});
//   ... until (*client)->reply(serial) ...

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "codec/pdu/pdu.h"
#include "errors/error.h"

namespace test_support {

class ProtocolClient {
 public:
  // `read`: false leaves everything the server sends unread; `keep`: false
  // reads and counts without keeping (for long runs).
  static errors::Result<std::unique_ptr<ProtocolClient>> connect(
      const std::filesystem::path& socket, bool read = true, bool keep = true);
  ~ProtocolClient();
  ProtocolClient(const ProtocolClient&) = delete;
  ProtocolClient& operator=(const ProtocolClient&) = delete;

  // Sends with the next serial (from 1) and returns it.
  std::uint64_t send(const codec::Pdu& pdu);
  errors::Result<void> send_raw(std::span<const std::uint8_t> bytes);

  using Received = std::shared_ptr<const codec::DecodedPdu>;
  // The reply with `serial`, once it arrived.
  Received reply(std::uint64_t serial) const;
  // Everything received so far, in arrival order.
  std::vector<Received> received() const;
  std::size_t received_count() const;
  // Whether the server ended the connection (or sent what cannot be read).
  bool ended() const { return ended_.load(); }
  int fd() const { return fd_; }

 private:
  ProtocolClient(int fd, bool keep) : fd_(fd), keep_(keep) {}
  void read_loop();

  int fd_;
  bool keep_;
  std::atomic<std::size_t> count_{0};
  std::uint64_t next_serial_ = 1;
  mutable std::mutex mutex_;
  std::vector<Received> received_;
  std::atomic<bool> ended_{false};
  std::thread reader_;
};

}  // namespace test_support
