// The error record that ends the front end, with standard error as the
// fallback before a logger exists.

#include "cli/app/terminate.h"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>

#include "cli/app/log-targets.h"
#include "logging/log.h"

namespace cli {

void terminate_with_error_message(const std::string& text) {
  const std::string record = fmt::format("{}; terminating", text);
  logging::Logger* logger = logging::current_logger();
  if (logger != nullptr && logger->enabled(logging::Level::Error, kFrontEndLogTarget)) {
    logging::error(kFrontEndLogTarget, "{}", record);
    logger->flush();
  } else {
    std::fputs((record + "\n").c_str(), stderr);
  }
  std::fflush(nullptr);
  std::_Exit(1);
}

void terminate_with_error(const errors::Error& error) { terminate_with_error_message(error.to_string()); }

}  // namespace cli
