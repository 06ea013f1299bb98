/*
 * Keeps the process-wide logger and maximum level, and carries each record from the front end to
 * the logger. The inline check in the header compares the level first and then calls
 * wanted_by_logger; only a record that passes is formatted and handed to emit. There an optional
 * output limit may lower its level before the logger gets it.
 */
#include "logging/log.h"

#include "logging/output-log-limit-detail.h"

#include <algorithm>
#include <atomic>
#include <cctype>

namespace logging {
namespace {

// The logger lives for the rest of the process once installed; it is never
// replaced, so readers need no lock after seeing the pointer.
std::atomic<Logger*> installed_logger{nullptr};

}  // namespace

namespace detail {
// Off until set_max_level is called, so records are skipped even if a logger is installed.
std::atomic<Level> max_level_value{Level::Off};
}  // namespace detail

std::string_view level_name(Level level) {
  switch (level) {
    case Level::Off: return "OFF";
    case Level::Error: return "ERROR";
    case Level::Warn: return "WARN";
    case Level::Info: return "INFO";
    case Level::Debug: return "DEBUG";
    case Level::Trace: return "TRACE";
  }
  return "OFF";
}

std::optional<Level> parse_level(std::string_view text) {
  std::string lower(text);
  std::ranges::transform(lower, lower.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (Level level : {Level::Off, Level::Error, Level::Warn, Level::Info, Level::Debug,
                      Level::Trace}) {
    // Compares in lower case against level_name, so parsing and printing share one list of names.
    std::string name(level_name(level));
    std::ranges::transform(name, name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (name == lower) return level;
  }
  return std::nullopt;
}

bool set_logger(std::unique_ptr<Logger> logger) {
  Logger* expected = nullptr;
  // If several callers race, one wins; a refused logger is destroyed when the call returns.
  if (!installed_logger.compare_exchange_strong(expected, logger.get())) return false;
  logger.release();  // owned by the process from now on
  return true;
}

Logger* current_logger() { return installed_logger.load(std::memory_order_acquire); }

void set_max_level(Level level) { detail::max_level_value.store(level, std::memory_order_relaxed); }

Level max_level() { return detail::max_level_value.load(std::memory_order_relaxed); }

namespace detail {

bool wanted_by_logger(Level level, std::string_view target) {
  Logger* logger = current_logger();
  return logger != nullptr && logger->enabled(level, target);
}

void emit(Level level, std::string_view target, std::string message) {
  Logger* logger = current_logger();
  if (logger == nullptr) return;
  // Applies to Error, Warn and Info, whose numbers are below Debug; Debug and Trace records bypass
  // the limit.
  if (level < Level::Debug && output_log_limit != nullptr) {
    std::uint64_t held_back = 0;
    if (!output_log_limit->admit(OutputLogLimit::Clock::now(), held_back)) {
      // The earlier check was made for the original level, so the lowered record has to be
      // accepted again as Debug.
      if (!logger->enabled(Level::Debug, target)) return;
      level = Level::Debug;
    } else if (held_back != 0) {
      message += fmt::format(
          " ({} more records of this output since the last one, at debug level)", held_back);
    }
  }
  // The record only views the target and message, so a logger that keeps them past this call must
  // copy them.
  logger->log(Record{level, target, message});
}

}  // namespace detail
}  // namespace logging
