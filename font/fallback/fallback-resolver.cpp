// The fallback resolver's thread, the search for fonts that cover missing
// characters, and the report of characters nothing covers.

#include "font/fallback/fallback-resolver.h"

#include <algorithm>

#include <fmt/format.h>

#include "font/documentation-page.h"
#include "font/log-targets.h"
#include "logging/lazy-text.h"
#include "logging/log.h"

namespace font::fallback {
namespace {

// Requests for uncovered characters are queued by send and worked off by one thread in run. For
// each, find_fallback_fonts collects candidates, keeps those that add coverage, hands them to the
// pending list and returns what is left. The leftovers pass through MissingGlyphWarnings, which
// lets each character through once per generation, and then to the log and the notifier. After a
// first reportable leftover, run gathers further requests for a while so that one report covers
// them. resolve_fallback_request does the same for a single request, without gathering.
std::string fonts_text(const std::vector<ParsedFont>& fonts) {
  std::string text = "[\n";
  for (const ParsedFont& font : fonts) text += "    " + font.to_string() + ",\n";
  return text + "]";
}

// A source that fails is logged and adds nothing, so the other sources can still supply fonts.
// Duplicates are not removed here; the selection later drops a font that covers nothing new.
void append_source(std::vector<ParsedFont>& candidates,
                   errors::Result<std::vector<ParsedFont>> found, const std::string& characters,
                   std::string_view source) {
  if (!found) {
    logging::error(kFontLogTarget, "Error: {} while resolving fallback for {} {}",
                   found.error().to_string(), characters, source);
    return;
  }
  std::move(found->begin(), found->end(), std::back_inserter(candidates));
}

// A font whose coverage cannot be determined counts as 0 and so ranks lowest.
std::uint64_t covered_count(const ParsedFont& font, const RangeSet& wanted) {
  auto covered = font.coverage_intersection(wanted);
  return covered ? covered->size() : 0;
}

// The first few characters, then how many more there are.
std::string named_codepoints(std::span<const char32_t> codepoints) {
  // Up to 8 characters are listed in full; 10 give the first 8 "and 2 more".
  if (codepoints.size() <= kMaxNamedCodepoints) return escape_codepoints(codepoints);
  return fmt::format("{} and {} more", escape_codepoints(codepoints.first(kMaxNamedCodepoints)),
                     codepoints.size() - kMaxNamedCodepoints);
}

void sort_unique(std::vector<char32_t>& codepoints) {
  std::sort(codepoints.begin(), codepoints.end());
  // std::unique removes only neighbouring duplicates, so the sort has to come first.
  codepoints.erase(std::unique(codepoints.begin(), codepoints.end()), codepoints.end());
}

}  // namespace

std::vector<char32_t> MissingGlyphWarnings::take_untold(std::span<const char32_t> missing,
                                                        std::uint64_t generation) {
  constexpr char32_t kCodePoints = 0x110000;
  std::lock_guard lock(mutex_);
  // Any different generation resets the record, not only a higher one.
  if (generation != generation_) {
    generation_ = generation;
    told_.clear();
  }
  std::vector<char32_t> untold;
  for (const char32_t c : missing) {
    // Values past U+10FFFF would index outside the table; they are neither returned nor recorded.
    if (c >= kCodePoints) continue;
    // True only while the table is empty, at first use or after a reset. It then grows to its full
    // 0x110000 bits (136 KiB) at once, all false.
    if (told_.size() <= c) told_.resize(kCodePoints);
    if (told_[c]) continue;
    // Marked before anything is reported, so a duplicate within `missing` or a call from another
    // thread does not get it again.
    told_[c] = true;
    untold.push_back(c);
  }
  return untold;
}

MissingGlyphWarnings& MissingGlyphWarnings::process_wide() {
  static MissingGlyphWarnings warnings;
  return warnings;
}

std::string escape_codepoints(std::span<const char32_t> codepoints) {
  std::string text;
  for (char32_t c : codepoints) text += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(c));
  return text;
}

std::vector<char32_t> find_fallback_fonts(FallbackRequest request) {
  const std::string characters = escape_codepoints(request.codepoints);
  logging::trace(kFontLogTarget, "Looking for {} in fallback fonts", characters);

  std::vector<ParsedFont> candidates;
  // The order of the sources, locator, then font_dirs, then built-in, decides which font is
  // preferred when no sorting takes place.
  append_source(candidates, request.locator->locate_fallback_for_codepoints(request.codepoints),
                characters, "from font-locator");
  if (request.config->search_font_dirs_for_fallback) {
    append_source(candidates, request.font_dirs->candidates_for_codepoints(request.codepoints),
                  characters, "from font_dirs");
  }
  append_source(candidates, request.built_in->candidates_for_codepoints(request.codepoints),
                characters, "for built-in fonts");

  RangeSet wanted;
  for (char32_t c : request.codepoints) wanted.add_range(c, c + 1);
  logging::trace(kFontLogTarget, "Fallback fonts that match {} before sorting are: {}", characters,
                 logging::LazyText{[&] { return fonts_text(candidates); }});

  // For a single character the sort is skipped and the source order stands.
  if (wanted.size() > 1 && request.config->sort_fallback_fonts_by_coverage &&
      candidates.size() > 1) {
    std::vector<std::pair<std::uint64_t, ParsedFont>> keyed;
    keyed.reserve(candidates.size());
    for (ParsedFont& font : candidates) {
      // Must be computed before the next line moves the font away.
      const std::uint64_t key = covered_count(font, wanted);
      keyed.emplace_back(key, std::move(font));
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Reversing a stable ascending sort also reverses ties. Candidates A, B, C covering 2, 5 and 2
    // characters sort to A, C, B and end as B, C, A, so among equals the later source comes first.
    std::reverse(keyed.begin(), keyed.end());
    candidates.clear();
    for (auto& [key, font] : keyed) candidates.push_back(std::move(font));
    logging::trace(kFontLogTarget, "Fallback fonts that match {} after sorting are: {}", characters,
                   logging::LazyText{[&] { return fonts_text(candidates); }});
  }

  std::vector<ParsedFont> kept;
  // Greedy selection: each font is kept only if it covers something still wanted. For a, b, c with
  // fonts covering {a, b}, {b} and {c}, the first leaves {c}, the second is skipped and the third
  // leaves nothing.
  for (ParsedFont& font : candidates) {
    auto covered = font.coverage_intersection(wanted);
    if (!covered || covered->is_empty()) continue;
    wanted = wanted.difference(*covered);
    kept.push_back(std::move(font));
  }

  if (!kept.empty()) {
    std::lock_guard lock(request.pending_fallbacks->mutex);
    auto& pending = request.pending_fallbacks->fonts;
    std::move(kept.begin(), kept.end(), std::back_inserter(pending));
    // Runs only when fonts were added; a request that finds none does not signal.
    if (request.completion) request.completion();
  }

  std::vector<char32_t> missing;
  for (const auto& range : wanted.ranges()) {
    for (auto c = range.start; c < range.end; ++c) missing.push_back(static_cast<char32_t>(c));
  }
  return missing;
}

std::vector<char32_t> characters_to_report(const loaded::FontStackConfig& config,
                                           MissingGlyphWarnings& warnings,
                                           std::span<const char32_t> missing) {
  // Returns before take_untold, so characters are not marked as told while warnings are off.
  if (!config.warn_about_missing_glyphs) return {};
  return warnings.take_untold(missing, config.generation);
}

void report_missing_glyphs(std::span<const char32_t> missing, bool due, const Notifier& notifier) {
  if (!due) {
    logging::debug(kFontLogTarget, "No fonts contain glyphs for these codepoints: {}",
                   escape_codepoints(missing));
    return;
  }
  const std::string named = named_codepoints(missing);
  logging::warn(kFontLogTarget,
                "No fonts contain glyphs for these codepoints: {}.\n"
                "Placeholder glyphs are being displayed instead.\n"
                "You may wish to install additional fonts, or adjust your\n"
                "configuration so that it can find them.\n"
                "{} has more information about configuring fonts.\n"
                "Set warn_about_missing_glyphs=false to suppress this message.",
                named, kFontDocumentationPage);
  // An empty std::function would throw when called; without a notifier the log entry is all there
  // is.
  if (!notifier) return;
  notifier(Notice{
      .title = "Font problem",
      .text = fmt::format("No fonts contain glyphs for these codepoints: {}.\n"
                          "Placeholder glyphs are being displayed instead.\n"
                          "You may wish to install additional fonts, or adjust\n"
                          "your configuration so that it can find them.\n"
                          "Set warn_about_missing_glyphs=false to suppress this\n"
                          "message.",
                          named),
      .url = std::string(kFontDocumentationPage),
      .timeout = std::chrono::seconds(15),
  });
}

void resolve_fallback_request(FallbackRequest request, MissingGlyphWarnings& warnings) {
  // Config and notifier are copied out first because the request is moved into the search.
  const loaded::FontConfigHandle config = request.config;
  const Notifier notifier = request.notifier;
  const std::vector<char32_t> missing = find_fallback_fonts(std::move(request));
  if (missing.empty()) return;
  const std::vector<char32_t> reported = characters_to_report(*config, warnings, missing);
  // Everything missing was told before or warnings are off, so the full list goes to the debug log
  // only.
  if (reported.empty()) {
    report_missing_glyphs(missing, false, notifier);
  } else {
    report_missing_glyphs(reported, true, notifier);
  }
}

// The thread uses the other members as soon as it starts. That works because thread_ is declared
// last in the class and so is initialized last; keep it there.
FallbackResolver::FallbackResolver(MissingGlyphWarnings& warnings, std::chrono::milliseconds gather)
    : warnings_(warnings), gather_(gather), thread_([this] { run(); }) {}

FallbackResolver::~FallbackResolver() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex, so the worker cannot check the condition, miss the change and then
    // sleep through the notification.
    closed_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void FallbackResolver::send(FallbackRequest request) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(request));
  }
  wake_.notify_one();
}

std::optional<FallbackRequest> FallbackResolver::next(
    std::optional<std::chrono::steady_clock::time_point> until) {
  std::unique_lock lock(mutex_);
  const auto ready = [this] { return closed_ || !queue_.empty(); };
  if (until) {
    wake_.wait_until(lock, *until, ready);
  } else {
    wake_.wait(lock, ready);
  }
  // The queue decides, not closed_ or the clock: requests still queued are handed out after
  // closing and even after the deadline has passed.
  if (queue_.empty()) return std::nullopt;  // closed and drained, or the time is up
  FallbackRequest request = std::move(queue_.front());
  queue_.pop_front();
  return request;
}

void FallbackResolver::run() {
  while (auto request = next(std::nullopt)) {
    const loaded::FontConfigHandle config = request->config;
    const Notifier notifier = request->notifier;
    const std::vector<char32_t> missing = find_fallback_fonts(std::move(*request));
    if (missing.empty()) continue;
    std::vector<char32_t> reported = characters_to_report(*config, warnings_, missing);
    if (reported.empty()) {
      report_missing_glyphs(missing, false, notifier);
      continue;
    }
    // The deadline is set once and later requests do not extend it. Only the report waits; fonts
    // found for gathered requests are delivered at once.
    const auto until = std::chrono::steady_clock::now() + gather_;
    while (auto more = next(until)) {
      const loaded::FontConfigHandle more_config = more->config;
      const std::vector<char32_t> also = find_fallback_fonts(std::move(*more));
      // Each gathered request is judged by its own config, which may have another generation,
      // while the combined report goes to the first request's notifier.
      const std::vector<char32_t> untold = characters_to_report(*more_config, warnings_, also);
      reported.insert(reported.end(), untold.begin(), untold.end());
    }
    // Each batch is ascending but the joined list need not be, and a change of generation while
    // gathering can let the same character through twice.
    sort_unique(reported);
    report_missing_glyphs(reported, true, notifier);
  }
}

}  // namespace font::fallback
