#pragma once

// A compiled regular expression for the implicit-link rules: Perl syntax with
// look-around and back-references, Unicode-aware classes (\w, \s, \b), and
// hard limits on the work of one match attempt, because the rules run over
// whatever programs print.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace surface {

// The engine's report on a pattern that does not compile.
struct RegexError {
  int code = 0;
  std::size_t offset = 0;  // byte offset in the pattern where the engine gave up
  std::string message;     // the engine's description

  // "<message> at offset <offset>".
  std::string to_string() const;

  friend bool operator==(const RegexError&, const RegexError&) = default;
};

// Byte span of one capture group in the subject.
struct GroupSpan {
  std::size_t start = 0;
  std::size_t end = 0;

  friend bool operator==(const GroupSpan&, const GroupSpan&) = default;
};

// One match: every group of the expression, group 0 first; a group that did
// not take part is absent.
using Captures = std::span<const std::optional<GroupSpan>>;

// Work limits of one match attempt; an attempt that exceeds one fails.
inline constexpr std::uint32_t kRegexMatchLimit = 1'000'000;
inline constexpr std::uint32_t kRegexDepthLimit = 10'000;
inline constexpr std::size_t kRegexHeapLimitKib = 16 * 1024;
// Failed attempts one walk over a text tolerates before it gives up.
inline constexpr std::size_t kRegexMaxFailedAttempts = 4;

class Regex {
 public:
  static std::expected<Regex, RegexError> compile(std::string_view pattern);
  // A pattern known to compile (a built-in one), compiled when it is first
  // used: a program that never matches it does not pay for it. One that
  // does not compile is fatal on first use. Copies share the compiled form.
  static Regex deferred(std::string_view pattern);

  // The text the expression was compiled from.
  const std::string& pattern() const { return pattern_; }
  // Number of groups including group 0.
  std::size_t group_count() const;

  // Calls `on_match` for the successive non-overlapping matches from left to
  // right. An attempt the engine fails (a limit, a bad subject) is skipped
  // and the walk resumes one character later, up to kRegexMaxFailedAttempts
  // failures; returns the number of failed attempts. Text that is not valid
  // UTF-8 is never matched inside its invalid bytes.
  std::size_t for_each_match(std::string_view text,
                             const std::function<void(Captures)>& on_match) const;
  // The same walk, ended by the first attempt the engine fails (a limit, a
  // bad subject); returns that failure's description, none when the walk
  // reached the end of the text.
  std::optional<std::string> for_each_match_until_failure(
      std::string_view text, const std::function<void(Captures)>& on_match) const;

 private:
  struct Compiled;
  struct Slot;
  struct WalkOutcome {
    std::size_t failures = 0;
    std::optional<std::string> first_failure;
  };
  WalkOutcome walk_matches(std::string_view text, const std::function<void(Captures)>& on_match,
                   std::size_t max_failures) const;

  static std::expected<std::unique_ptr<Compiled>, RegexError> compile_pattern(
      std::string_view pattern);
  Regex(std::string pattern, std::shared_ptr<Slot> slot)
      : pattern_(std::move(pattern)), slot_(std::move(slot)) {}
  const Compiled& compiled() const;

  std::string pattern_;
  std::shared_ptr<Slot> slot_;
};

}  // namespace surface
