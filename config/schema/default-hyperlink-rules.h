#pragma once

// The built-in rules that turn text which looks like a link into a link:
// URLs in parentheses, square and angle brackets (the brackets stay outside
// the link), URLs with a part in parentheses, bare URLs (trailing
// punctuation stays outside) and e-mail addresses (linked as mailto:).
// They are the default of `hyperlink_rules`; a configuration that adds its
// own appends them to this list.

#include <vector>

#include "surface/hyperlink-rules/rule.h"

namespace config {

// A new list of the six rules; each is compiled when it is first matched.
std::vector<surface::Rule> default_hyperlink_rules();

}  // namespace config
