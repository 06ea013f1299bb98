#pragma once

// Reading a whole file that must hold UTF-8 text: the configuration script
// and the colour-scheme files. Callers tell a failure to open (a missing
// optional script is no error) from a failure to read.

#include <expected>
#include <filesystem>
#include <string>

namespace config {

struct FileReadError {
  enum class Stage { Open, Read };
  Stage stage = Stage::Open;
  // The errno of the failed call; 0 when the bytes are not UTF-8.
  int errnum = 0;
  // The system's text for errnum, or "stream did not contain valid UTF-8: ..."
  std::string message;
};

std::expected<std::string, FileReadError> read_utf8_file(const std::filesystem::path& path);

}  // namespace config
