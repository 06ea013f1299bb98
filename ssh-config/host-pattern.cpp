#include "ssh-config/host-pattern.h"

namespace ssh_config {

bool match_wildcard(std::string_view text, std::string_view pattern) {
  // Greedy with one backtrack point: the last "*" seen and where it resumed.
  std::size_t t = 0, p = 0;
  std::size_t star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
      ++t;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool is_literal_host(std::string_view pattern) {
  return !pattern.empty() && pattern.front() != '!' &&
         pattern.find_first_of("*?") == std::string_view::npos;
}

bool host_matches(std::string_view host, std::span<const std::string> patterns) {
  bool matched = false;
  for (const std::string& pattern : patterns) {
    std::string_view p = pattern;
    bool negated = !p.empty() && p.front() == '!';
    if (negated) p.remove_prefix(1);
    if (match_wildcard(host, p)) {
      if (negated) return false;
      matched = true;
    }
  }
  return matched;
}

}  // namespace ssh_config
