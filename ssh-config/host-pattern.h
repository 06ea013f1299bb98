#pragma once

// The patterns of a `Host` line: "*" matches any run of characters, "?" any
// one character, everything else itself (case-sensitive); a leading "!"
// negates a pattern. A host matches a line when one of its plain patterns
// matches and none of its negated ones does.

#include <span>
#include <string>
#include <string_view>

namespace ssh_config {

// Whether `text` matches the wildcard `pattern` as a whole.
bool match_wildcard(std::string_view text, std::string_view pattern);

// Whether a pattern names one host as it stands: not negated, no wildcard.
bool is_literal_host(std::string_view pattern);

// Whether the patterns of one `Host` line select `host`.
bool host_matches(std::string_view host, std::span<const std::string> patterns);

}  // namespace ssh_config
