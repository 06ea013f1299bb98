/*
 * Finds fixture files in the test data directory, reads them whole as bytes (one that cannot be
 * opened reads as empty), and tells whether both ImageMagick programs exist at the paths the tests
 * run.
 */
#pragma once

#include <cstdint>
#include <filesystem>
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

inline bool have_imagemagick() {
  return std::filesystem::exists("/usr/bin/identify") && std::filesystem::exists("/usr/bin/convert");
}

}  // namespace cell::testing_support
