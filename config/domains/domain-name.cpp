/*
 * Compares a domain's name with the refused ones, returning a message for the user or nullopt when
 * it passes.
 */
#include "config/domains/domain-name.h"

#include <fmt/format.h>

namespace config {

std::optional<std::string> validate_domain_name(const std::string& name) {
  if (name.empty()) return std::string("the empty string is an invalid domain name");
  if (name == "local") {
    return fmt::format("\"{}\" is a built-in domain and cannot be redefined", name);
  }
  return std::nullopt;
}

}  // namespace config
