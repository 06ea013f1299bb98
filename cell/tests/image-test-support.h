#pragma once

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace cell::testing_support {

inline std::string data_path(const std::string& name) {
  return std::string(TONDREL_TEST_DATA_DIR) + "/" + name;
}

inline std::vector<std::uint8_t> read_fixture(const std::string& name) {
  std::ifstream in(data_path(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a command and returns its standard output; nothing when it failed.
inline std::optional<std::string> run_command(const std::string& command) {
  FILE* child = popen(command.c_str(), "r");
  if (child == nullptr) return std::nullopt;
  std::string out;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, child)) > 0) out.append(buf, n);
  if (pclose(child) != 0) return std::nullopt;
  return out;
}

inline bool have_imagemagick() {
  return std::fopen("/usr/bin/identify", "r") != nullptr &&
         std::fopen("/usr/bin/convert", "r") != nullptr;
}

}  // namespace cell::testing_support
