#include "ssh/auth/password-tries.h"

#include <charconv>

#include <fmt/format.h>

namespace ssh {

namespace {

constexpr std::string_view kDeniedHead = "Permission denied (";
constexpr int kDefaultPrompts = 3;

}  // namespace

int password_prompts(const std::map<std::string, std::string>& config) {
  auto found = config.find("numberofpasswordprompts");
  if (found == config.end()) return kDefaultPrompts;
  const std::string& text = found->second;
  int count = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), count);
  if (ec != std::errc() || end != text.data() + text.size() || count < 0) return kDefaultPrompts;
  return count;
}

errors::Error permission_denied(std::string_view methods) {
  return errors::Error(fmt::format("{}{}).", kDeniedHead, methods));
}

bool is_permission_denied(const errors::Error& error) {
  return error.root_message().starts_with(kDeniedHead) && error.root_message().ends_with(").");
}

}  // namespace ssh
