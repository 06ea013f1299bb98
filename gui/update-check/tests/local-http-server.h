/*
 * Serves canned HTTP answers from one background thread, which takes connections one at a time: it
 * reads a request's head, records it, looks up the path and writes the reply. A test builds the
 * server from a map of paths, hands url() to the code under test and reads requests() afterwards.
 * The list of requests is shared between the threads and guarded by a mutex. A pipe wakes the
 * thread from any wait, so that destruction never hangs on a silent client.
 */
#pragma once

// A small HTTP server on 127.0.0.1 for the update check's tests: each path
// has a canned answer (status and body), or never answers at all. It keeps
// the head of every request it read. Stopped and joined when it goes.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

namespace gui::update_check {

// The answers must be complete at construction, because the thread reads them without a lock.
class LocalHttpServer {
 public:
  struct Answer {
    int status = 200;
    std::string body;
    bool never = false;  // reads the request and says nothing
  };

  explicit LocalHttpServer(std::map<std::string, Answer> answers) : answers_(std::move(answers)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 16);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    // The port was left at zero, so the kernel picked a free one and getsockname read it back;
    // tests running side by side do not collide.
    port_ = ntohs(address.sin_port);
    ::pipe2(wake_, O_CLOEXEC);
    // Started last, since serve() uses the listener and the pipe at once.
    thread_ = std::thread([this] { serve(); });
  }
  ~LocalHttpServer() {
    (void)!::write(wake_[1], "x", 1);
    // Joining comes before the closes: until then the thread may still use these descriptors and
    // add to held_, which has no lock.
    thread_.join();
    for (int fd : held_) ::close(fd);
    ::close(listener_);
    ::close(wake_[0]);
    ::close(wake_[1]);
  }

  std::string url(std::string_view path) const {
    return fmt::format("http://127.0.0.1:{}{}", port_, path);
  }

  std::vector<std::string> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  // False when woken to stop.
  bool wait_readable(int fd) {
    // The wake byte is never read from the pipe, so once it is written every later call returns
    // false too. When a client and the wake byte are ready together, stopping wins.
    pollfd fds[2] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    while (::poll(fds, 2, -1) < 0) {
    }
    return (fds[1].revents & POLLIN) == 0;
  }

  void serve() {
    while (wait_readable(listener_)) {
      const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      std::string head;
      char buffer[4096];
      // A head may arrive in several reads, so the loop runs until the blank line. A client that
      // closes early ends it as well, and what came so far is recorded.
      while (head.find("\r\n\r\n") == std::string::npos) {
        if (!wait_readable(client)) {
          ::close(client);
          return;
        }
        const ssize_t n = ::read(client, buffer, sizeof buffer);
        if (n <= 0) break;
        head.append(buffer, static_cast<std::size_t>(n));
      }
      {
        std::lock_guard lock(mutex_);
        // Recorded before any reply is sent, so a test that has its answer also finds its request
        // here.
        requests_.push_back(head);
      }
      const auto space = head.find(' ');
      // In "GET /latest HTTP/1.0" the spaces are at 3 and 11, so the path is the 11 - 3 - 1 = 7
      // characters from position 4.
      const auto path = head.substr(space + 1, head.find(' ', space + 1) - space - 1);
      auto found = answers_.find(path);
      if (found != answers_.end() && found->second.never) {
        // Kept open so that the client sees silence and not a closed connection, while the thread
        // goes on to the next client. The destructor closes it.
        held_.push_back(client);
        continue;
      }
      const Answer answer =
          found != answers_.end() ? found->second : Answer{404, "not found", false};
      const std::string reply =
          fmt::format("HTTP/1.0 {} Canned\r\nContent-Length: {}\r\nConnection: close\r\n\r\n{}",
                      answer.status, answer.body.size(), answer.body);
      (void)!::write(client, reply.data(), reply.size());
      ::close(client);
    }
  }

  std::map<std::string, Answer> answers_;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  int port_ = 0;
  std::vector<int> held_;
  // Mutable so that the const requests() can lock it.
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

}  // namespace gui::update_check
