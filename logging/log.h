#pragma once

// The logging front end every library logs through. One process-wide logger
// (installed at start-up by the environment bootstrap) receives the records;
// until one is installed, records are dropped. A process-wide maximum level
// lets callers skip records without formatting them.
//
//   logging::warn("config::color", "Ignoring invalid colors.indexed index {}", idx);
//
// The target is the module path of the code that logs.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

namespace logging {

// Most severe first; `Off` lets nothing through.
enum class Level : std::uint8_t { Off = 0, Error = 1, Warn = 2, Info = 3, Debug = 4, Trace = 5 };

// "ERROR", "WARN", "INFO", "DEBUG", "TRACE", "OFF".
std::string_view level_name(Level level);
// Case-insensitive; "off", "error", "warn", "info", "debug", "trace".
std::optional<Level> parse_level(std::string_view text);

struct Record {
  Level level;
  std::string_view target;
  std::string_view message;
};

class Logger {
 public:
  virtual ~Logger() = default;
  virtual bool enabled(Level level, std::string_view target) const = 0;
  virtual void log(const Record& record) = 0;
  virtual void flush() = 0;
};

// Installs the process-wide logger. Returns false (and keeps the old one) when
// a logger is installed already.
bool set_logger(std::unique_ptr<Logger> logger);
Logger* current_logger();

void set_max_level(Level level);
Level max_level();

namespace detail {
// Read inline: a record above the maximum level, the common case on hot
// paths, then costs a load and a compare rather than a call.
extern std::atomic<Level> max_level_value;
bool wanted_by_logger(Level level, std::string_view target);
inline bool wanted(Level level, std::string_view target) {
  if (level == Level::Off || level > max_level_value.load(std::memory_order_relaxed)) return false;
  return wanted_by_logger(level, target);
}
void emit(Level level, std::string_view target, std::string message);
}  // namespace detail

template <class... Args>
void log(Level level, std::string_view target, fmt::format_string<Args...> format,
         Args&&... args) {
  if (!detail::wanted(level, target)) return;
  detail::emit(level, target, fmt::format(format, std::forward<Args>(args)...));
}

template <class... Args>
void error(std::string_view target, fmt::format_string<Args...> format, Args&&... args) {
  log(Level::Error, target, format, std::forward<Args>(args)...);
}
template <class... Args>
void warn(std::string_view target, fmt::format_string<Args...> format, Args&&... args) {
  log(Level::Warn, target, format, std::forward<Args>(args)...);
}
template <class... Args>
void info(std::string_view target, fmt::format_string<Args...> format, Args&&... args) {
  log(Level::Info, target, format, std::forward<Args>(args)...);
}
template <class... Args>
void debug(std::string_view target, fmt::format_string<Args...> format, Args&&... args) {
  log(Level::Debug, target, format, std::forward<Args>(args)...);
}
template <class... Args>
void trace(std::string_view target, fmt::format_string<Args...> format, Args&&... args) {
  log(Level::Trace, target, format, std::forward<Args>(args)...);
}

// Whether a record of this level and target would be kept; lets callers skip
// expensive preparation of a message.
inline bool enabled(Level level, std::string_view target) {
  return detail::wanted(level, target);
}

}  // namespace logging
