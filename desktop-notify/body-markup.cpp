// Escaping and the expiry argument.

#include "desktop-notify/body-markup.h"

#include <algorithm>
#include <limits>

#include "utf8/controls.h"

namespace desktop_notify {

std::string summary_for_service(std::string_view summary) { return utf8::escape_hidden(summary); }

std::string body_for_service(std::string_view body, std::span<const std::string> capabilities) {
  std::string shown = utf8::escape_hidden(body);
  if (std::find(capabilities.begin(), capabilities.end(), "body-markup") == capabilities.end()) {
    return shown;
  }
  std::string escaped;
  escaped.reserve(shown.size());
  for (char c : shown) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::int32_t expiry_millis(const std::optional<std::chrono::nanoseconds>& timeout) {
  if (!timeout) return 0;
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(*timeout).count();
  if (millis <= 0) return 0;
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(millis, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace desktop_notify
