#pragma once

// A fresh directory for one test, removed with everything in it at the end.
//
//   test_support::TempDir dir;
//   std::ofstream(dir.path() / "notes.txt") << "text";
//   const std::string script = dir.file("bin/run", "#!/bin/sh\n", 0755);

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace test_support {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tondrel-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // Empty when the directory could not be made.
  const std::filesystem::path& path() const { return path_; }

  // Writes `bytes` to `relative` under the directory, creating its parents;
  // returns the file's path.
  std::string file(const std::string& relative, const std::string& bytes) const {
    const std::filesystem::path file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
    return file.string();
  }
  // The same, with the file's permission bits set to `mode`.
  std::string file(const std::string& relative, const std::string& bytes, mode_t mode) const {
    std::string file_path = file(relative, bytes);
    ::chmod(file_path.c_str(), mode);
    return file_path;
  }

  // Makes `relative` under the directory, with its parents; returns its path.
  std::string dir(const std::string& relative) const {
    const std::filesystem::path dir = path_ / relative;
    std::filesystem::create_directories(dir);
    return dir.string();
  }

 private:
  std::filesystem::path path_;
};

}  // namespace test_support
