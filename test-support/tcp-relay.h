#pragma once

// A TCP relay on 127.0.0.1 between one client and a server, for tests that
// break a connection at a moment of their choosing: the server's bytes can
// be held back (they reach the client later, in one go, or cut short), the
// client's left unread (its writes back up), and the connection then ends
// with a close or a reset, as a server that dies or a network that fails
// ends it.
//
//   auto relay = test_support::TcpRelay::start(sshd->port());
//   options["port"] = std::to_string(relay->port());   // connect through it
//   relay->hold_server_bytes();
//   ... wait for relay->held() > 0 ...
//   relay->end(test_support::TcpRelay::End::Close);    // held bytes, then FIN

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace test_support {

class TcpRelay {
 public:
  enum class End { Close, Reset };

  // Nothing when no port could be bound.
  static std::unique_ptr<TcpRelay> start(std::uint16_t server_port);
  ~TcpRelay();
  TcpRelay(const TcpRelay&) = delete;
  TcpRelay& operator=(const TcpRelay&) = delete;

  std::uint16_t port() const { return port_; }

  // From now on the server's bytes stay with the relay.
  void hold_server_bytes();
  // The server's bytes held so far.
  std::size_t held() const;
  // From now on the client's bytes stay unread in the relay's socket.
  void stop_reading_client();
  // The client's bytes waiting unread in the relay's socket.
  std::size_t client_bytes_unread() const;

  // Hands the client the held bytes but the last `short_by` of them (a
  // packet cut short when that is more than none), then ends the
  // connection on both sides: closed (the client reads its end) or reset.
  // Returns once done.
  void end(End how, std::size_t short_by = 0);

 private:
  TcpRelay() = default;
  void run();
  // Under `mutex_`: the end asked for, carried out.
  void finish(End how, std::size_t short_by);

  std::uint16_t server_port_ = 0;
  std::uint16_t port_ = 0;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  int client_ = -1;
  int server_ = -1;
  bool holding_ = false;
  bool reading_client_ = true;
  std::string held_;
  struct EndRequest {
    End how;
    std::size_t short_by;
  };
  std::optional<EndRequest> end_;
  bool ended_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace test_support
