// The two records that end the server, with standard error as the fallback
// before a logger exists.

#include "mux-server/app/fatal-errors.h"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>

#include "logging/log.h"
#include "mux-server/app/log-targets.h"
#include "mux-server/daemon/readiness.h"
#include "mux-server/listeners/socket-cleanup.h"

namespace mux_server {
namespace {

void write_error_record(const std::string& text) {
  logging::Logger* logger = logging::current_logger();
  if (logger != nullptr && logger->enabled(logging::Level::Error, kServerLogTarget)) {
    logging::error(kServerLogTarget, "{}", text);
    logger->flush();
  } else {
    std::fputs((text + "\n").c_str(), stderr);
  }
  std::fflush(stderr);
  report_start_failure(text);
}

}  // namespace

void terminate_with_error(const errors::Error& error) {
  remove_bound_sockets();
  write_error_record(fmt::format("{}; terminating", error.to_string()));
  std::_Exit(1);
}

void log_fatal_error(const errors::Error& error) { write_error_record(error.to_string()); }

}  // namespace mux_server
