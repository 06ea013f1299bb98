#include "pty/native/native-pty-system.h"

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include <fmt/format.h>

#include "pty/native/native-master.h"

namespace pty {
namespace {

errors::Result<void> set_cloexec(int fd) {
  const int flags = ::fcntl(fd, F_GETFD);
  if (flags < 0) return errors::failf("fcntl to read flags failed: {}", std::strerror(errno));
  if (::fcntl(fd, F_SETFD, flags | FD_CLOEXEC) < 0) {
    return errors::failf("fcntl to set CLOEXEC failed: {}", std::strerror(errno));
  }
  return {};
}

class NativePtySystem : public PtySystem {
 public:
  explicit NativePtySystem(LocalPtyOptions options) : options_(options) {}

  errors::Result<PseudoTerminalPair> openpty(PtySize size) override {
    int master = -1;
    int slave = -1;
    winsize ws{size.rows, size.cols, size.pixel_width, size.pixel_height};
    if (::openpty(&master, &slave, nullptr, nullptr, &ws) != 0) {
      return std::unexpected(errors::system_error("failed to openpty", errno));
    }
    FileDescriptor master_fd = FileDescriptor::adopt(master);
    FileDescriptor slave_fd = FileDescriptor::adopt(slave);
    std::optional<std::string> name = detail::slave_name(slave, ::ttyname_r);
    if (auto set = set_cloexec(master); !set) return std::unexpected(std::move(set.error()));
    if (auto set = set_cloexec(slave); !set) return std::unexpected(std::move(set.error()));
    return PseudoTerminalPair{
        std::make_unique<NativeSlavePty>(std::move(slave_fd), options_),
        std::make_unique<NativeMasterPty>(std::move(master_fd), std::move(name)),
    };
  }

 private:
  LocalPtyOptions options_;
};

}  // namespace

std::unique_ptr<PtySystem> local_pty_system(LocalPtyOptions options) {
  return std::make_unique<NativePtySystem>(options);
}

namespace detail {

std::optional<std::string> slave_name(int fd,
                                      int (*ttyname)(int fd, char* buffer, std::size_t size)) {
  constexpr std::size_t kLargestBuffer = 65536;
  std::vector<char> buffer(128);
  while (true) {
    const int rc = ttyname(fd, buffer.data(), buffer.size());
    if (rc == 0) return std::string(buffer.data(), ::strnlen(buffer.data(), buffer.size()));
    if (rc != ERANGE || buffer.size() > kLargestBuffer) return std::nullopt;
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace detail

}  // namespace pty
