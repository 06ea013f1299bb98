#pragma once

// Real files and shared-memory objects for kitty transmissions in tests,
// removed again when the test is done.

#include <cstdint>
#include <string>
#include <vector>

namespace term::kitty_testing {

// A fresh directory under the temporary directory (TMPDIR or /tmp), so that
// temporary files written here qualify for removal by the terminal.
class MediaDir {
 public:
  MediaDir();
  ~MediaDir();
  MediaDir(const MediaDir&) = delete;
  MediaDir& operator=(const MediaDir&) = delete;

  const std::string& path() const { return path_; }
  // Writes the file and returns its path.
  std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;

 private:
  std::string path_;
};

// A new POSIX shared-memory object holding the bytes; returns its name ("/..."),
// or an empty name (with a test failure) when it cannot be made.
std::string make_shm(const std::vector<std::uint8_t>& bytes);
bool shm_exists(const std::string& name);
void remove_shm(const std::string& name);

}  // namespace term::kitty_testing
