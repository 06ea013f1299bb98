/*
 * Keeps the build version and target triple behind one atomic pointer, which assign_version_info()
 * publishes and the getters load, falling back to fixed text while it is null. program_version()
 * builds its longer text on the first call after assignment and keeps it. The WSL test uses none
 * of this state.
 */
#include "config/frontend/version-info.h"

#include <sys/utsname.h>

#include <atomic>
#include <mutex>
#include <string>

#include <fmt/format.h>

#include "errors/panic.h"
#include "utf8/validate.h"

namespace config {

namespace {

struct VersionTexts {
  std::string_view version;
  std::string_view triple;
};

// Set once, never freed: readers on any thread see nothing or both texts.
std::atomic<const VersionTexts*> assigned_texts{nullptr};

std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\n\r\f\v";
  const std::size_t first = text.find_first_not_of(kBlanks);
  // Without this return, substr would get npos as its start and throw. For "1.0.0-beta.1\n" the
  // first and last kept positions are 0 and 11, giving a length of 12.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

void assign_version_info(std::string_view version, std::string_view triple) {
  const VersionTexts* fresh = new VersionTexts{version, triple};
  const VersionTexts* expected = nullptr;
  // The exchange succeeds only while the pointer is null, so of two racing calls one wins and the
  // other panics. Its release half pairs with the getters' acquire loads, making the pointed-to
  // texts visible to them.
  if (!assigned_texts.compare_exchange_strong(expected, fresh, std::memory_order_acq_rel)) {
    errors::panic("assign_version_info called twice");
  }
}

std::string_view version_info() {
  const VersionTexts* texts = assigned_texts.load(std::memory_order_acquire);
  return texts ? texts->version : kVersionUnassigned;
}

std::string_view target_triple() {
  const VersionTexts* texts = assigned_texts.load(std::memory_order_acquire);
  return texts ? texts->triple : kVersionUnassigned;
}

std::string_view release_version() { return trimmed(kReleaseVersion); }

std::string_view program_version() {
  const VersionTexts* texts = assigned_texts.load(std::memory_order_acquire);
  // Leaves before the once flag is touched, so an early call cannot fix the text without its build
  // version.
  if (!texts) return trimmed(kReleaseVersion);
  static std::once_flag composed_once;
  static const std::string* composed = nullptr;
  std::call_once(composed_once, [&] {
    composed = new std::string(
        fmt::format("{} (based on Corvane {})", trimmed(kReleaseVersion), texts->version));
  });
  return *composed;
}

bool running_under_wsl_from(std::string_view kernel_release, std::string_view kernel_version) {
  // Invalid bytes are replaced, not dropped, so "micro\xffsoft" does not close up into a match.
  std::string text = fmt::format("{} {}", utf8::replace_invalid(kernel_version),
                                 utf8::replace_invalid(kernel_release));
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text.find("microsoft") != std::string::npos;
}

bool running_under_wsl() {
  struct utsname names {};
  if (::uname(&names) != 0) return false;
  return running_under_wsl_from(names.release, names.version);
}

}  // namespace config
