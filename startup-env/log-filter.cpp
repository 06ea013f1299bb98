/*
 * Turns the logging spec into a set of target prefixes with levels plus an optional message
 * expression, then answers for each record whether it passes. from_spec starts from the
 * constructor's directives, adds or replaces entries in the map, and compiles whatever follows the
 * slash. The logger asks enabled first and message_matches second, so the expression runs only on
 * records whose level and target were accepted. Neither call changes the filter.
 */
#include "startup-env/log-filter.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>

#include <fmt/format.h>

namespace startup_env {

using logging::Level;

// A compiled message expression; matching is unanchored and safe on
// messages that are not valid UTF-8.
class MessagePattern {
 public:
  // The constructor is private, so the shared_ptr takes a plain new rather than make_shared. Null
  // means `error` was set.
  static std::shared_ptr<const MessagePattern> compile(std::string_view expression,
                                                       std::string& error) {
    int code = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* compiled =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(expression.data()), expression.size(),
                      PCRE2_UTF | PCRE2_MATCH_INVALID_UTF, &code, &offset, nullptr);
    if (compiled == nullptr) {
      // PCRE2 cuts a longer message to fit and still terminates it, so the buffer can be formatted
      // as a C string.
      PCRE2_UCHAR text[256];
      pcre2_get_error_message(code, text, sizeof text);
      error = fmt::format("{} at offset {}", reinterpret_cast<const char*>(text), offset);
      return nullptr;
    }
    return std::shared_ptr<const MessagePattern>(new MessagePattern(compiled));
  }

  ~MessagePattern() { pcre2_code_free(code_); }
  MessagePattern(const MessagePattern&) = delete;
  MessagePattern& operator=(const MessagePattern&) = delete;

  // Match data is made for each call, so threads can share one compiled pattern without a lock. A
  // negative result covers both "no match" and a matching error; either counts as not found.
  bool search(std::string_view text) const {
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code_, nullptr);
    if (data == nullptr) return false;
    int rc = pcre2_match(code_, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0,
                         data, nullptr);
    pcre2_match_data_free(data);
    return rc >= 0;
  }

 private:
  explicit MessagePattern(pcre2_code* code) : code_(code) {}
  pcre2_code* code_;
};

namespace {

std::string_view trim(std::string_view text) {
  constexpr std::string_view kSpace = " \t\n\r\f\v";
  auto first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  auto last = text.find_last_not_of(kSpace);
  return text.substr(first, last - first + 1);
}

std::string invalid_spec_warning(std::string_view what) {
  return fmt::format("warning: invalid logging spec '{}', ignoring it", what);
}

}  // namespace

LogFilter::LogFilter() {
  for (std::string_view target : kLimitedTargets) add_directive(std::string(target), Level::Error);
}

// A later directive for the same target replaces the earlier one, so "tracing=debug" lifts the
// error limit set by the constructor.
void LogFilter::add_directive(std::string target, Level level) {
  directives_.insert_or_assign(std::move(target), level);
}

LogFilter LogFilter::from_spec(std::optional<std::string_view> spec,
                               std::vector<std::string>& warnings) {
  LogFilter filter;
  // Only an absent spec gets the info default. A spec of just "/abc" adds no default level, which
  // leaves the constructor's targets as the only ones enabled.
  if (!spec) {
    filter.add_directive("", Level::Info);
    return filter;
  }
  // Slashes inside the expression count too: "info/a/b" has two and is refused before any
  // directive is read.
  if (std::ranges::count(*spec, '/') > 1) {
    warnings.push_back(fmt::format(
        "warning: invalid logging spec '{}', ignoring it (too many '/'s)", *spec));
    return filter;
  }
  auto slash = spec->find('/');
  std::string_view directives = spec->substr(0, slash);

  for (;;) {
    auto comma = directives.find(',');
    std::string_view directive = trim(directives.substr(0, comma));
    if (!directive.empty()) {
      auto equals = std::ranges::count(directive, '=');
      if (equals == 0) {
        // A lone word is tried as a level first, so a target spelled like a level has to be
        // written with a trailing "=".
        if (auto level = logging::parse_level(directive)) {
          filter.add_directive("", *level);
        } else {
          filter.add_directive(std::string(directive), Level::Trace);
        }
      } else if (equals == 1) {
        // Either side may be empty: "=debug" sets the default level, and "config=" gives config
        // every level.
        auto at = directive.find('=');
        std::string_view target = trim(directive.substr(0, at));
        std::string_view level_text = trim(directive.substr(at + 1));
        if (level_text.empty()) {
          filter.add_directive(std::string(target), Level::Trace);
        } else if (auto level = logging::parse_level(level_text)) {
          filter.add_directive(std::string(target), *level);
        } else {
          warnings.push_back(invalid_spec_warning(level_text));
        }
      } else {
        warnings.push_back(invalid_spec_warning(directive));
      }
    }
    if (comma == std::string_view::npos) break;
    directives.remove_prefix(comma + 1);
  }

  if (slash != std::string_view::npos) {
    std::string error;
    filter.pattern_ = MessagePattern::compile(spec->substr(slash + 1), error);
    // After a failed compile the pattern stays null, so every message matches while the directives
    // still apply.
    if (!filter.pattern_) warnings.push_back(fmt::format("warning: invalid regex filter - {}", error));
  }
  return filter;
}

bool LogFilter::enabled(Level level, std::string_view target) const {
  const std::pair<const std::string, Level>* best = nullptr;
  for (const auto& directive : directives_) {
    if (!target.starts_with(directive.first)) continue;
    // Two different prefixes of one target cannot have equal length, so there are no ties. With
    // "webgpu=debug", the target "webgpu_core" still gets error, since 11 characters beat 6.
    if (best == nullptr || directive.first.size() > best->first.size()) best = &directive;
  }
  // Off sorts below the other levels and would pass the comparison, hence the separate test.
  return best != nullptr && level != Level::Off && level <= best->second;
}

bool LogFilter::message_matches(std::string_view message) const {
  return !pattern_ || pattern_->search(message);
}

Level LogFilter::max_level() const {
  Level most = Level::Off;
  for (const auto& directive : directives_) most = std::max(most, directive.second);
  return most;
}

}  // namespace startup_env
