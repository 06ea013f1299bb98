// How the front end reports the error that ends it.

#include "cli/app/terminate.h"

#include <cstdio>
#include <cstdlib>

namespace cli {

void write_error_message(const std::string& text) {
  std::fflush(stdout);
  std::fputs((text + "\n").c_str(), stderr);
  std::fflush(stderr);
}

void terminate_with_error_message(const std::string& text) {
  write_error_message(text);
  std::fflush(nullptr);
  std::_Exit(1);
}

void terminate_with_error(const errors::Error& error) { terminate_with_error_message(error.to_string()); }

}  // namespace cli
