#pragma once

// Implicit-link rules: a regular expression and a link-target template. Text
// on the screen that a rule matches becomes a link without the program in
// the pane having sent one.

#include <cstddef>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cell/hyperlink.h"
#include "dynamic-value/error.h"
#include "dynamic-value/value.h"
#include "surface/hyperlink-rules/regex.h"

namespace surface {

// One link found in a text: the byte span [start, end) of the rule's
// highlighted group and the link all its cells share (implicit, no params).
struct LinkMatch {
  std::size_t start = 0;
  std::size_t end = 0;
  cell::SharedHyperlink link;

  bool contains(std::size_t byte_offset) const { return start <= byte_offset && byte_offset < end; }
};

struct Rule {
  Regex regex;
  std::string format;         // "$0", "$1", ... stand for the groups' texts
  std::size_t highlight = 0;  // the group whose span becomes the link

  // Rule::new: the whole match is the link.
  static std::expected<Rule, RegexError> create(std::string_view pattern, std::string format);
  // Compiles the pattern; the format and group are stored unchecked.
  static std::expected<Rule, RegexError> with_highlight_group(std::string_view pattern,
                                                              std::string format,
                                                              std::size_t highlight);

  // Every rule's matches, longest highlighted span first; equal lengths keep
  // rule order, then position. Matches whose highlighted group did not take
  // part are dropped. Never fails.
  static std::vector<LinkMatch> find_links(std::string_view text, std::span<const Rule> rules);

  // An object with "regex" and "format" (texts, required) and "highlight"
  // (unsigned, default 0); the regex must compile.
  static std::expected<Rule, dynamic_value::Error> from_dynamic(
      const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options);
  dynamic_value::Value to_dynamic() const;

  // Same pattern text, format and group.
  friend bool operator==(const Rule& a, const Rule& b) {
    return a.regex.pattern() == b.regex.pattern() && a.format == b.format &&
           a.highlight == b.highlight;
  }
};

// The link target of one match: starting from `format`, for k from the
// highest group down to 0, every "$k" is replaced by group k's text (empty
// when the group did not take part). Later passes also see text inserted by
// earlier ones; there is no escape for "$".
std::string expand_link_format(std::string_view format, std::string_view text, Captures groups);

}  // namespace surface
