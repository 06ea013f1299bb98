#pragma once

// Fallback fonts for characters that no font of a loaded font has, found on
// a worker thread: the system locator, optionally the font_dirs fonts, and the
// built-in fonts are asked, a small set that covers as much as possible is
// queued on the loaded font's pending list, and characters that nothing
// covers are reported, each once per configuration generation. The
// characters of one screen come in several requests: those that come soon
// after the one that reports are named in the same report.
//
// One resolver (one thread) per font configuration, started on its first
// request; dropping it ends and joins the thread after the queued requests.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "font/loaded/font-stack-config.h"
#include "font/locate/font-database.h"
#include "font/locate/font-locator.h"
#include "font/parse/parsed-font.h"

namespace font::fallback {

// Fallback fonts found and not yet merged into their loaded font.
struct PendingFallbacks {
  std::mutex mutex;
  std::vector<ParsedFont> fonts;
};

// What the desktop is to show the user: a click opens `url`, and the
// notification closes by itself after `timeout`.
struct Notice {
  std::string title;
  std::string text;
  std::string url;
  std::chrono::seconds timeout{0};
};
using Notifier = std::function<void(const Notice&)>;

struct FallbackRequest {
  std::vector<char32_t> codepoints;  // ascending, distinct
  std::shared_ptr<PendingFallbacks> pending_fallbacks;
  // Called at most once, with the pending list locked: it may only signal.
  std::function<void()> completion;
  std::shared_ptr<const locate::FontDatabase> font_dirs;
  std::shared_ptr<const locate::FontDatabase> built_in;
  std::shared_ptr<const locate::FontLocator> locator;
  loaded::FontConfigHandle config;
  Notifier notifier;
};

// The characters nothing covers that the user has been told of, under the
// configuration generation of the last report: a reloaded configuration,
// which may name other fonts, starts afresh. Any thread.
class MissingGlyphWarnings {
 public:
  // The characters of `missing` not told of yet under `generation`, in
  // their order; from now on they count as told.
  std::vector<char32_t> take_untold(std::span<const char32_t> missing, std::uint64_t generation);

  static MissingGlyphWarnings& process_wide();

 private:
  std::mutex mutex_;
  std::uint64_t generation_ = 0;
  std::vector<bool> told_;  // by code point, so at most 0x110000 bits
};

// "\u{1f600}\u{41}".
std::string escape_codepoints(std::span<const char32_t> codepoints);

// A report names at most this many characters, then how many more.
inline constexpr std::size_t kMaxNamedCodepoints = 8;
// How long requests that follow a reporting one still join its report.
inline constexpr std::chrono::milliseconds kGatherMissingGlyphs{500};

// Queues the fonts found for the request's characters; the characters that
// nothing covers, ascending.
std::vector<char32_t> find_fallback_fonts(FallbackRequest request);

// Which of the characters nothing covers are to be reported now (and
// counted as told): with warn_about_missing_glyphs on, those that the user
// was not told of yet.
std::vector<char32_t> characters_to_report(const loaded::FontStackConfig& config,
                                           MissingGlyphWarnings& warnings,
                                           std::span<const char32_t> missing);

// A warning and a notification when `due`, else a debug record.
void report_missing_glyphs(std::span<const char32_t> missing, bool due, const Notifier& notifier);

// find_fallback_fonts, then the report of what is left.
void resolve_fallback_request(FallbackRequest request, MissingGlyphWarnings& warnings);

class FallbackResolver {
 public:
  explicit FallbackResolver(MissingGlyphWarnings& warnings = MissingGlyphWarnings::process_wide(),
                            std::chrono::milliseconds gather = kGatherMissingGlyphs);
  FallbackResolver(const FallbackResolver&) = delete;
  FallbackResolver& operator=(const FallbackResolver&) = delete;
  // Finishes the queued requests, then joins the thread.
  ~FallbackResolver();

  void send(FallbackRequest request);

 private:
  void run();
  // The next request; none once closed and drained, or at `until`.
  std::optional<FallbackRequest> next(std::optional<std::chrono::steady_clock::time_point> until);

  MissingGlyphWarnings& warnings_;
  const std::chrono::milliseconds gather_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<FallbackRequest> queue_;
  bool closed_ = false;
  std::thread thread_;
};

}  // namespace font::fallback
