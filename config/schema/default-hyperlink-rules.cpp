#include "config/schema/default-hyperlink-rules.h"

namespace config {

namespace {

struct RuleText {
  const char* regex;
  const char* format;
  std::size_t highlight;
};

constexpr RuleText kRules[] = {
    // (URL), [URL], <URL>: the link is the URL without the brackets.
    {R"(\((\w+://\S+)\))", "$1", 1},
    {R"(\[(\w+://\S+)\])", "$1", 1},
    {R"(<(\w+://\S+)>)", "$1", 1},
    // A URL with a part in parentheses, such as a page name with a
    // qualifier, up to the closing parenthesis, when what follows cannot
    // continue a URL.
    {R"(\b\w+://[^\s()]*\(\S*\)(?=\s|$|[^_/a-zA-Z0-9-]))", "$0", 0},
    // A bare URL, ending on a character that cannot be sentence punctuation.
    {R"(\b\w+://\S+[_/a-zA-Z0-9-])", "$0", 0},
    {R"(\b\w+@[\w-]+(\.[\w-]+)+\b)", "mailto:$0", 0},
};

}  // namespace

std::vector<surface::Rule> default_hyperlink_rules() {
  std::vector<surface::Rule> rules;
  rules.reserve(std::size(kRules));
  // Every configuration holds them and most programs never match text, so
  // each is compiled when first matched. The patterns are fixed: only a
  // regex engine without the features they use would fail to compile them.
  for (const RuleText& text : kRules) {
    rules.push_back(surface::Rule{surface::Regex::deferred(text.regex), text.format, text.highlight});
  }
  return rules;
}

}  // namespace config
