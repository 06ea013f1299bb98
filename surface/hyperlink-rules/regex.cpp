#define PCRE2_CODE_UNIT_WIDTH 8
#include "surface/hyperlink-rules/regex.h"

#include <pcre2.h>

#include <fmt/format.h>

#include <mutex>
#include <vector>

#include "errors/panic.h"
#include "logging/log.h"
#include "surface/log-targets.h"
#include "utf8/validate.h"

namespace surface {

namespace {

std::string error_text(int code) {
  PCRE2_UCHAR buffer[256];
  const int n = pcre2_get_error_message(code, buffer, sizeof buffer);
  if (n < 0) return fmt::format("regular expression error {}", code);
  return std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
}

struct MatchDataDeleter {
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};

// Offset of the character after the one that starts at `pos` (invalid bytes
// count as one character each).
std::size_t next_char(std::string_view text, std::size_t pos) {
  ++pos;
  while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) ++pos;
  return pos;
}

}  // namespace

struct Regex::Compiled {
  pcre2_code* code = nullptr;
  pcre2_match_context* context = nullptr;  // the limits; read-only after compiling
  std::size_t group_count = 1;

  Compiled() = default;
  Compiled(const Compiled&) = delete;
  Compiled& operator=(const Compiled&) = delete;
  ~Compiled() {
    pcre2_match_context_free(context);
    pcre2_code_free(code);
  }
};

namespace {

// One walk over the successive matches of a text, one valid run at a time.
struct Walk {
  const pcre2_code* code;
  pcre2_match_context* context;
  const std::string& pattern;
  pcre2_match_data* data;
  const std::function<void(Captures)>& on_match;
  std::vector<std::optional<GroupSpan>> groups;
  std::size_t max_failures = kRegexMaxFailedAttempts;
  std::size_t failures = 0;
  std::optional<std::string> first_failure;

  // Matches within `fragment`, which starts at byte `base` of the text and is
  // valid UTF-8. False once the walk has failed too often.
  bool run(std::string_view fragment, std::size_t base, std::uint32_t fragment_options) {
    const auto subject = reinterpret_cast<PCRE2_SPTR>(fragment.data());
    std::size_t pos = 0;
    bool after_empty = false;
    while (pos <= fragment.size()) {
      // After an empty match, look for a non-empty one at the same place
      // before moving on, so that the walk always advances.
      const std::uint32_t options = fragment_options | PCRE2_NO_UTF_CHECK |
                                    (after_empty ? (PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED) : 0);
      int rc = pcre2_match(code, subject, fragment.size(), pos, options, data, context);
      // The compiled matcher's stack is small; the interpreter's limits are
      // the ones a pattern is held to.
      if (rc == PCRE2_ERROR_JIT_STACKLIMIT) {
        rc = pcre2_match(code, subject, fragment.size(), pos, options | PCRE2_NO_JIT, data, context);
      }
      if (rc == PCRE2_ERROR_NOMATCH) {
        if (!after_empty || pos >= fragment.size()) return true;
        after_empty = false;
        pos = next_char(fragment, pos);
        continue;
      }
      if (rc < 0) {
        ++failures;
        if (!first_failure) first_failure = error_text(rc);
        logging::debug(kHyperlinkLogTarget, "match attempt of {:?} at offset {} failed: {}",
                       pattern, base + pos, error_text(rc));
        if (failures >= max_failures) return false;
        if (pos >= fragment.size()) return true;
        after_empty = false;
        pos = next_char(fragment, pos);
        continue;
      }

      const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
      const std::uint32_t pairs = pcre2_get_ovector_count(data);
      for (std::size_t g = 0; g < groups.size(); ++g) {
        const bool set = g < pairs && ovector[2 * g] != PCRE2_UNSET;
        groups[g] = set ? std::optional<GroupSpan>(
                              GroupSpan{base + ovector[2 * g], base + ovector[2 * g + 1]})
                        : std::nullopt;
      }
      const std::size_t start = ovector[0];
      const std::size_t end = ovector[1];
      on_match(Captures(groups));

      if (end > pos) {
        pos = end;
        after_empty = start == end;
      } else if (start == end && end == pos) {
        after_empty = true;
      } else {
        // A match that ends before the walk's position (\K in a look-ahead):
        // never go back.
        pos = next_char(fragment, pos);
        after_empty = false;
      }
    }
    return true;
  }
};

}  // namespace

std::string RegexError::to_string() const {
  return fmt::format("{} at offset {}", message, offset);
}

// The compiled form, made once: at once by compile(), on first use for a
// deferred pattern.
struct Regex::Slot {
  std::once_flag once;
  std::unique_ptr<const Compiled> compiled;
};

std::expected<std::unique_ptr<Regex::Compiled>, RegexError> Regex::compile_pattern(
    std::string_view pattern) {
  int code = 0;
  PCRE2_SIZE offset = 0;
  // UCP: \w, \s, \d and \b follow Unicode properties, as users of URL and
  // mail patterns expect for non-ASCII text.
  constexpr std::uint32_t kOptions = PCRE2_UTF | PCRE2_UCP;
  auto compiled = std::make_unique<Compiled>();
  compiled->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                 kOptions, &code, &offset, nullptr);
  if (!compiled->code) {
    return std::unexpected(RegexError{code, static_cast<std::size_t>(offset), error_text(code)});
  }
  // Rules run over every new row of every frame, and searches over the
  // whole scrollback: the pattern compiled to machine code matches several
  // times faster. Where the system allows no such code, the interpreter
  // matches instead.
  if (const int jit = pcre2_jit_compile(compiled->code, PCRE2_JIT_COMPLETE); jit != 0) {
    logging::debug(kHyperlinkLogTarget, "regex {:?} is matched without JIT: {}", pattern, error_text(jit));
  }
  compiled->context = pcre2_match_context_create(nullptr);
  if (!compiled->context) {
    return std::unexpected(RegexError{PCRE2_ERROR_NOMEMORY, 0, error_text(PCRE2_ERROR_NOMEMORY)});
  }
  pcre2_set_match_limit(compiled->context, kRegexMatchLimit);
  pcre2_set_depth_limit(compiled->context, kRegexDepthLimit);
  pcre2_set_heap_limit(compiled->context, static_cast<std::uint32_t>(kRegexHeapLimitKib));

  std::uint32_t captures = 0;
  pcre2_pattern_info(compiled->code, PCRE2_INFO_CAPTURECOUNT, &captures);
  compiled->group_count = std::size_t{captures} + 1;
  return compiled;
}

std::expected<Regex, RegexError> Regex::compile(std::string_view pattern) {
  auto compiled = compile_pattern(pattern);
  if (!compiled) return std::unexpected(std::move(compiled.error()));
  auto slot = std::make_shared<Slot>();
  std::call_once(slot->once, [&] { slot->compiled = std::move(*compiled); });
  return Regex(std::string(pattern), std::move(slot));
}

Regex Regex::deferred(std::string_view pattern) {
  return Regex(std::string(pattern), std::make_shared<Slot>());
}

const Regex::Compiled& Regex::compiled() const {
  std::call_once(slot_->once, [&] {
    auto compiled = compile_pattern(pattern_);
    if (!compiled) errors::panicf("regex {:?}: {}", pattern_, compiled.error().to_string());
    slot_->compiled = std::move(*compiled);
  });
  return *slot_->compiled;
}

std::size_t Regex::group_count() const { return compiled().group_count; }

std::size_t Regex::for_each_match(std::string_view text,
                                  const std::function<void(Captures)>& on_match) const {
  return walk_matches(text, on_match, kRegexMaxFailedAttempts).failures;
}

std::optional<std::string> Regex::for_each_match_until_failure(
    std::string_view text, const std::function<void(Captures)>& on_match) const {
  return walk_matches(text, on_match, 1).first_failure;
}

Regex::WalkOutcome Regex::walk_matches(std::string_view text, const std::function<void(Captures)>& on_match,
                               std::size_t max_failures) const {
  const Compiled& compiled = this->compiled();
  std::unique_ptr<pcre2_match_data, MatchDataDeleter> data(
      pcre2_match_data_create_from_pattern(compiled.code, nullptr));
  if (!data) return {1, error_text(PCRE2_ERROR_NOMEMORY)};
  Walk walk{compiled.code,
            compiled.context,
            pattern_,
            data.get(),
            on_match,
            std::vector<std::optional<GroupSpan>>(compiled.group_count),
            max_failures,
            0,
            std::nullopt};

  // The engine would check the whole rest of the text on every call; check
  // once here and match each run of valid UTF-8 on its own, so that an
  // invalid sequence is a barrier no match crosses.
  std::size_t base = 0;
  while (true) {
    const std::string_view rest = text.substr(base);
    const auto invalid = utf8::check(rest);
    const std::size_t valid = invalid ? invalid->valid_up_to : rest.size();
    if (valid > 0 || text.empty()) {
      std::uint32_t options = 0;
      if (base > 0) options |= PCRE2_NOTBOL;
      if (invalid) options |= PCRE2_NOTEOL;
      if (!walk.run(text.substr(base, valid), base, options)) break;
    }
    if (!invalid) break;
    base += valid + invalid->error_len.value_or(static_cast<std::uint8_t>(rest.size() - valid));
    if (base >= text.size()) break;
  }
  return {walk.failures, std::move(walk.first_failure)};
}

}  // namespace surface
