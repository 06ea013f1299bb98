// The fallback resolver's thread, the search for fonts that cover missing
// characters, and the hourly report of characters nothing covers.

#include "font/fallback/fallback-resolver.h"

#include <algorithm>

#include <fmt/format.h>

#include "font/documentation-page.h"
#include "font/log-targets.h"
#include "logging/lazy-text.h"
#include "logging/log.h"

namespace font::fallback {
namespace {

std::string fonts_text(const std::vector<ParsedFont>& fonts) {
  std::string text = "[\n";
  for (const ParsedFont& font : fonts) text += "    " + font.to_string() + ",\n";
  return text + "]";
}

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

std::uint64_t covered_count(const ParsedFont& font, const RangeSet& wanted) {
  auto covered = font.coverage_intersection(wanted);
  return covered ? covered->size() : 0;
}

}  // namespace

bool MissingGlyphWarnings::should_warn(Clock::time_point now, std::uint64_t generation) {
  std::lock_guard lock(mutex_);
  if (last_ && last_->second == generation && now - last_->first <= std::chrono::hours(1)) {
    return false;
  }
  last_ = {now, generation};
  return true;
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

void resolve_fallback_request(FallbackRequest request, MissingGlyphWarnings& warnings,
                              MissingGlyphWarnings::Clock::time_point now) {
  const std::string characters = escape_codepoints(request.codepoints);
  logging::trace(kFontLogTarget, "Looking for {} in fallback fonts", characters);

  std::vector<ParsedFont> candidates;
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

  if (wanted.size() > 1 && request.config->sort_fallback_fonts_by_coverage &&
      candidates.size() > 1) {
    std::vector<std::pair<std::uint64_t, ParsedFont>> keyed;
    keyed.reserve(candidates.size());
    for (ParsedFont& font : candidates) {
      const std::uint64_t key = covered_count(font, wanted);
      keyed.emplace_back(key, std::move(font));
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::reverse(keyed.begin(), keyed.end());
    candidates.clear();
    for (auto& [key, font] : keyed) candidates.push_back(std::move(font));
    logging::trace(kFontLogTarget, "Fallback fonts that match {} after sorting are: {}", characters,
                   logging::LazyText{[&] { return fonts_text(candidates); }});
  }

  std::vector<ParsedFont> kept;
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
    if (request.completion) request.completion();
  }

  if (wanted.is_empty()) return;
  std::vector<char32_t> missing;
  for (const auto& range : wanted.ranges()) {
    for (auto c = range.start; c < range.end; ++c) missing.push_back(static_cast<char32_t>(c));
  }
  const std::string remaining = escape_codepoints(missing);
  if (request.config->warn_about_missing_glyphs &&
      warnings.should_warn(now, request.config->generation)) {
    logging::warn(kFontLogTarget,
                  "No fonts contain glyphs for these codepoints: {}.\n"
                  "Placeholder glyphs are being displayed instead.\n"
                  "You may wish to install additional fonts, or adjust your\n"
                  "configuration so that it can find them.\n"
                  "{} has more information about configuring fonts.\n"
                  "Set warn_about_missing_glyphs=false to suppress this message.",
                  remaining, kFontDocumentationPage);
    if (request.notifier) {
      request.notifier(Notice{
          .title = "Font problem",
          .text = fmt::format("No fonts contain glyphs for these codepoints: {}.\n"
                              "Placeholder glyphs are being displayed instead.\n"
                              "You may wish to install additional fonts, or adjust\n"
                              "your configuration so that it can find them.\n"
                              "Set warn_about_missing_glyphs=false to suppress this\n"
                              "message.",
                              remaining),
          .url = std::string(kFontDocumentationPage),
          .timeout = std::chrono::seconds(15),
      });
    }
  } else {
    logging::debug(kFontLogTarget, "No fonts contain glyphs for these codepoints: {}", remaining);
  }
}

FallbackResolver::FallbackResolver() : thread_([this] { run(); }) {}

FallbackResolver::~FallbackResolver() {
  {
    std::lock_guard lock(mutex_);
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

void FallbackResolver::run() {
  while (true) {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return closed_ || !queue_.empty(); });
    if (queue_.empty()) return;  // closed and drained
    FallbackRequest request = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    resolve_fallback_request(std::move(request), MissingGlyphWarnings::process_wide(),
                             MissingGlyphWarnings::Clock::now());
  }
}

}  // namespace font::fallback
