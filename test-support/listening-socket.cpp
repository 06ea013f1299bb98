/*
 * Answers readiness questions about servers in two ways: the unix-socket check scans a kernel
 * table as text, while the TCP helpers open real sockets on 127.0.0.1. The accept check is a
 * connect followed at once by a close, and nothing is kept between calls.
 */
#include "test-support/listening-socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace test_support {

bool unix_socket_listening(const std::filesystem::path& path) {
  // Each line: Num RefCount Protocol Flags Type St Inode Path; the flag
  // __SO_ACCEPTCON marks a listening socket.
  constexpr const char* kListening = "00010000";
  std::ifstream table("/proc/net/unix");
  // The leading space makes the whole path column match: for /tmp/a, a line ending in /x/tmp/a is
  // passed over.
  const std::string end = " " + path.string();
  for (std::string line; std::getline(table, line);) {
    if (!line.ends_with(end)) continue;
    std::istringstream fields(line);
    std::string slot, references, protocol, flags;
    fields >> slot >> references >> protocol >> flags;
    // Accepted connections appear under the same path without the flag, so a mismatch goes on to
    // the next line.
    if (flags == kListening) return true;
  }
  return false;
}

std::uint16_t free_loopback_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  std::uint16_t port = 0;
  // Port 0, left by the zeroed address, lets the kernel pick a free port, which getsockname reads
  // back.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  ::close(fd);
  return port;
}

int connect_loopback(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool loopback_port_accepts(std::uint16_t port) {
  const int fd = connect_loopback(port);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace test_support
