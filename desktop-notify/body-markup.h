#pragma once

// What the notification service is sent: a body escaped for services that
// read markup in it, and the expiry argument of a timeout.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace desktop_notify {

// "&", "<" and ">" as entities when `capabilities` holds "body-markup";
// otherwise the body unchanged.
std::string body_for_service(std::string_view body, std::span<const std::string> capabilities);

// Whole milliseconds, clamped to the signed 32-bit argument; 0 (never
// expires) without a timeout.
std::int32_t expiry_millis(const std::optional<std::chrono::nanoseconds>& timeout);

}  // namespace desktop_notify
