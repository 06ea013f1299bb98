#pragma once

// Sets the process's log level for the life of the guard: tests that turn
// records on or off (the performer's debug records send every CSI list the
// general way, for one) restore the level they found.

#include "logging/log.h"

namespace test_support {

class LogLevelGuard {
 public:
  explicit LogLevelGuard(logging::Level level) : saved_(logging::max_level()) {
    logging::set_max_level(level);
  }
  ~LogLevelGuard() { logging::set_max_level(saved_); }
  LogLevelGuard(const LogLevelGuard&) = delete;
  LogLevelGuard& operator=(const LogLevelGuard&) = delete;

 private:
  logging::Level saved_;
};

}  // namespace test_support
