/*
 * Puts payload bytes where a terminal can open them by name: as files in a directory owned by a
 * MediaDir, or as shared-memory objects made by make_shm. The directory goes away with its
 * MediaDir, but a shared-memory object lasts until somebody unlinks it, so a test whose terminal
 * leaves one behind calls remove_shm. A failed mkdtemp or shm_open is recorded as a test failure
 * and leaves an empty path or name.
 */
#include "term/kitty/tests/kitty-media-support.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace term::kitty_testing {

namespace fs = std::filesystem;

MediaDir::MediaDir() {
  std::string pattern = (fs::temp_directory_path() / "tondrel-kitty-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
    return;
  }
  path_ = pattern;
}

MediaDir::~MediaDir() {
  if (path_.empty()) return;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string MediaDir::write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
  const std::string file = path_ + "/" + name;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  EXPECT_TRUE(out.good()) << file;
  return file;
}

std::string make_shm(const std::vector<std::uint8_t>& bytes) {
  static std::atomic<int> counter{0};
  // Process id and counter keep names distinct across test processes and within one; O_EXCL makes
  // a leftover object an error instead of reusing it.
  const std::string name = "/tondrel-tty-graphics-protocol-" + std::to_string(::getpid()) + "-" +
                           std::to_string(counter++);
  const int fd = ::shm_open(name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) {
    ADD_FAILURE() << "shm_open " << name << ": " << std::strerror(errno);
    return {};
  }
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    // An error ends the loop early and shows up in the length check below.
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  ::close(fd);
  EXPECT_EQ(written, bytes.size());
  return name;
}

bool shm_exists(const std::string& name) {
  const int fd = ::shm_open(name.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

void remove_shm(const std::string& name) { ::shm_unlink(name.c_str()); }

}  // namespace term::kitty_testing
