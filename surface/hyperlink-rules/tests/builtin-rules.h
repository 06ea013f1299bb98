#pragma once

// The built-in rules of the configuration, as users get them by default, for
// tests of the matcher over realistic rules (the configuration, a library
// above this one, owns the real list).

#include <vector>

#include "surface/hyperlink-rules/rule.h"

namespace surface::testing_support {

inline std::vector<Rule> builtin_rules() {
  struct RuleText {
    const char* regex;
    const char* format;
    std::size_t highlight;
  };
  static constexpr RuleText kRules[] = {
      {"\\((\\w+://\\S+)\\)", "$1", 1},
      {"\\[(\\w+://\\S+)\\]", "$1", 1},
      {"<(\\w+://\\S+)>", "$1", 1},
      {"\\b\\w+://[^\\s()]*\\(\\S*\\)(?=\\s|$|[^_/a-zA-Z0-9-])", "$0", 0},
      {"\\b\\w+://\\S+[_/a-zA-Z0-9-]", "$0", 0},
      {"\\b\\w+@[\\w-]+(\\.[\\w-]+)+\\b", "mailto:$0", 0},
  };
  std::vector<Rule> rules;
  for (const RuleText& s : kRules) {
    auto rule = Rule::with_highlight_group(s.regex, s.format, s.highlight);
    if (rule) rules.push_back(std::move(*rule));
  }
  return rules;
}

}  // namespace surface::testing_support
