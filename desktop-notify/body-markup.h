#pragma once

// What the notification service is sent: texts that show every character
// that would change how they read, a body escaped for services that read
// markup in it, and the expiry argument of a timeout.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace desktop_notify {

// The summary with its hidden format characters written out (utf8/controls.h):
// a pane's notification could otherwise show a name as another one.
std::string summary_for_service(std::string_view summary);

// The body with its hidden format characters written out, and "&", "<"
// and ">" as entities when `capabilities` holds "body-markup".
std::string body_for_service(std::string_view body, std::span<const std::string> capabilities);

// Whole milliseconds, clamped to the signed 32-bit argument; 0 (never
// expires) without a timeout.
std::int32_t expiry_millis(const std::optional<std::chrono::nanoseconds>& timeout);

}  // namespace desktop_notify
