/*
 * Gathers log records in a list under a mutex, so threads may log while a test drains it. The
 * first call of `capture_logger` registers the logger and opens the level to Trace; what was
 * logged earlier is not in the list.
 */
#pragma once

// Installs (once per test process) a logger that keeps every record, so that
// tests can check what was logged.

#include <mutex>
#include <string>
#include <vector>

#include "logging/log.h"

namespace cell::testing_support {

// Owns its strings, so it does not depend on the logged record's lifetime.
struct CapturedRecord {
  logging::Level level;
  std::string target;
  std::string message;
};

class CaptureLogger final : public logging::Logger {
 public:
  bool enabled(logging::Level, std::string_view) const override { return true; }
  void log(const logging::Record& record) override {
    std::lock_guard lock(mutex_);
    records_.push_back({record.level, std::string(record.target), std::string(record.message)});
  }
  void flush() override {}

  std::vector<CapturedRecord> take() {
    std::lock_guard lock(mutex_);
    // Leaves an empty list, so the next call returns only newer records.
    return std::exchange(records_, {});
  }

 private:
  std::mutex mutex_;
  std::vector<CapturedRecord> records_;
};

inline CaptureLogger& capture_logger() {
  static CaptureLogger* logger = [] {
    auto owned = std::make_unique<CaptureLogger>();
    // Taken before the move below hands ownership to the logging library.
    CaptureLogger* raw = owned.get();
    logging::set_logger(std::move(owned));
    logging::set_max_level(logging::Level::Trace);
    return raw;
  }();
  return *logger;
}

}  // namespace cell::testing_support
