#pragma once

// The record filter of the process logger, configured by CORVANE_LOG.
//
// The filter text: directives separated by ",", optionally followed by "/" and a
// regular expression that a record's message must match somewhere.
// A directive is a level alone (the default level), a target alone (every
// level for targets starting with it) or "target=level" (an empty level means
// every level). The directive with the longest target that is a plain prefix
// of the record's target decides; the default level takes part with an empty
// target. When no directive applies, the record is dropped.

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "logging/log.h"

namespace startup_env {

// Noisy libraries that log only errors unless CORVANE_LOG names them: every
// filter starts with these five directives at error level.
inline constexpr std::array<std::string_view, 5> kLimitedTargets = {
    "webgpu_core",   // the WebGPU implementation's core
    "webgpu_hal",    // its hardware abstraction layer
    "webgpu_metal",  // its Metal graphics back end
    "tracing",       // the structured-tracing facility some libraries log through
    "dbus",          // the D-Bus client
};

class MessagePattern;

class LogFilter {
 public:
  // The filter for `spec`, the value of CORVANE_LOG, or for nullopt when the
  // variable is unset or not valid UTF-8 (default level info). Each problem
  // found in the filter text appends one warning line (without line feed)
  // to `warnings`; the rest of the filter text still applies.
  static LogFilter from_spec(std::optional<std::string_view> spec,
                             std::vector<std::string>& warnings);

  // The verdict of the directives on a record's level and target.
  bool enabled(logging::Level level, std::string_view target) const;
  // Whether the message passes the message expression (always, without one).
  bool message_matches(std::string_view message) const;
  // The most verbose level of any directive; Off without directives.
  logging::Level max_level() const;

 private:
  LogFilter();
  void add_directive(std::string target, logging::Level level);

  // Target prefix to level; the empty target holds the default level.
  std::map<std::string, logging::Level, std::less<>> directives_;
  std::shared_ptr<const MessagePattern> pattern_;
};

}  // namespace startup_env
