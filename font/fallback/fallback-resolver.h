#pragma once

// Fallback fonts for characters that no font of a loaded font has, found on
// a worker thread: the system locator, optionally the font_dirs fonts, and the
// built-in fonts are asked, a small set that covers as much as possible is
// queued on the loaded font's pending list, and characters that nothing
// covers are reported, at most once an hour per configuration generation.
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

// When characters nothing covers were last reported.
class MissingGlyphWarnings {
 public:
  using Clock = std::chrono::steady_clock;
  // Whether to warn now, and if so, records it: the first time, under a new
  // generation, or more than an hour after the last warning.
  bool should_warn(Clock::time_point now, std::uint64_t generation);

  static MissingGlyphWarnings& process_wide();

 private:
  std::mutex mutex_;
  std::optional<std::pair<Clock::time_point, std::uint64_t>> last_;
};

// "\u{1f600}\u{41}".
std::string escape_codepoints(std::span<const char32_t> codepoints);

void resolve_fallback_request(FallbackRequest request, MissingGlyphWarnings& warnings,
                              MissingGlyphWarnings::Clock::time_point now);

class FallbackResolver {
 public:
  FallbackResolver();
  FallbackResolver(const FallbackResolver&) = delete;
  FallbackResolver& operator=(const FallbackResolver&) = delete;
  // Finishes the queued requests, then joins the thread.
  ~FallbackResolver();

  void send(FallbackRequest request);

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<FallbackRequest> queue_;
  bool closed_ = false;
  std::thread thread_;
};

}  // namespace font::fallback
