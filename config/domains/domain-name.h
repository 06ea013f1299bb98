#pragma once

// The check every configured domain runs on its name: not empty, and not
// the name of the built-in local domain.

#include <optional>
#include <string>

namespace config {

// "the empty string is an invalid domain name", "\"local\" is a built-in
// domain and cannot be redefined", or nothing. Letter case counts: "LOCAL"
// is a valid name.
std::optional<std::string> validate_domain_name(const std::string& name);

}  // namespace config
