#include "test-support/listening-socket.h"

#include <fstream>
#include <sstream>
#include <string>

namespace test_support {

bool unix_socket_listening(const std::filesystem::path& path) {
  // Each line: Num RefCount Protocol Flags Type St Inode Path; the flag
  // __SO_ACCEPTCON marks a listening socket.
  constexpr const char* kListening = "00010000";
  std::ifstream table("/proc/net/unix");
  const std::string end = " " + path.string();
  for (std::string line; std::getline(table, line);) {
    if (!line.ends_with(end)) continue;
    std::istringstream fields(line);
    std::string slot, references, protocol, flags;
    fields >> slot >> references >> protocol >> flags;
    if (flags == kListening) return true;
  }
  return false;
}

}  // namespace test_support
