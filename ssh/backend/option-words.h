#pragma once

// The white-space separated entries of an option value ("identityfile",
// "userknownhostsfile"), in order, without empty ones.

#include <string>
#include <string_view>
#include <vector>

namespace ssh {

inline std::vector<std::string> option_words(std::string_view text) {
  std::vector<std::string> out;
  while (!text.empty()) {
    std::size_t start = text.find_first_not_of(" \t\r\n\f\v");
    if (start == std::string_view::npos) break;
    text.remove_prefix(start);
    std::size_t end = text.find_first_of(" \t\r\n\f\v");
    out.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end);
  }
  return out;
}

}  // namespace ssh
