#pragma once

// Sets the process's log level for the life of the guard: tests that switch
// a path on or off by its records (the performer collects actions while its
// debug records are on, for one) restore the level they found.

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
