#include "surface/hyperlink-rules/rule.h"

#include <algorithm>
#include <memory>
#include <string>

#include "dynamic-value/convert.h"
#include "dynamic-value/record.h"

namespace surface {

namespace {

// Replaces every "$k" in `s`, left to right, without rescanning what it inserts.
std::string replace_all(std::string_view s, std::string_view placeholder, std::string_view with) {
  std::string out;
  out.reserve(s.size());
  std::size_t pos = 0;
  while (true) {
    const std::size_t found = s.find(placeholder, pos);
    if (found == std::string_view::npos) break;
    out.append(s.substr(pos, found - pos));
    out.append(with);
    pos = found + placeholder.size();
  }
  out.append(s.substr(pos));
  return out;
}

struct Collected {
  std::size_t start;
  std::size_t end;
  std::string target;
};

}  // namespace

std::expected<Rule, RegexError> Rule::create(std::string_view pattern, std::string format) {
  return with_highlight_group(pattern, std::move(format), 0);
}

std::expected<Rule, RegexError> Rule::with_highlight_group(std::string_view pattern,
                                                           std::string format,
                                                           std::size_t highlight) {
  auto regex = Regex::compile(pattern);
  if (!regex) return std::unexpected(std::move(regex.error()));
  return Rule{std::move(*regex), std::move(format), highlight};
}

std::string expand_link_format(std::string_view format, std::string_view text, Captures groups) {
  std::string out(format);
  for (std::size_t k = groups.size(); k-- > 0;) {
    std::string_view value;
    if (groups[k]) value = text.substr(groups[k]->start, groups[k]->end - groups[k]->start);
    // Built by appending: "$" + std::to_string(k) draws a false -Wrestrict
    // from g++ 12 in optimised builds.
    std::string marker(1, '$');
    marker += std::to_string(k);
    out = replace_all(out, marker, value);
  }
  return out;
}

std::vector<LinkMatch> Rule::find_links(std::string_view text, std::span<const Rule> rules) {
  std::vector<Collected> collected;
  for (const Rule& rule : rules) {
    rule.regex.for_each_match(text, [&](Captures groups) {
      if (rule.highlight >= groups.size() || !groups[rule.highlight]) return;
      const GroupSpan span = *groups[rule.highlight];
      collected.push_back({span.start, span.end, expand_link_format(rule.format, text, groups)});
    });
  }
  std::stable_sort(collected.begin(), collected.end(), [](const Collected& a, const Collected& b) {
    return (a.end - a.start) > (b.end - b.start);
  });

  std::vector<LinkMatch> out;
  out.reserve(collected.size());
  for (Collected& c : collected) {
    out.push_back({c.start, c.end,
                   std::make_shared<const cell::Hyperlink>(
                       cell::Hyperlink::new_implicit(std::move(c.target)))});
  }
  return out;
}

std::expected<Rule, dynamic_value::Error> Rule::from_dynamic(
    const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options) {
  using dynamic_value::Error;
  static constexpr std::string_view kFields[] = {"regex", "format", "highlight"};
  dynamic_value::RecordReader reader(value, "Rule", kFields, options);

  std::optional<Regex> regex;
  std::string format;
  std::size_t highlight = 0;
  reader
      .custom("regex", dynamic_value::RecordReader::Presence::Required,
              [&regex](const dynamic_value::Value& v,
                       const dynamic_value::ConversionOptions& o) -> std::expected<void, Error> {
                auto pattern = dynamic_value::from_dynamic<std::string>(v, o);
                if (!pattern) return std::unexpected(std::move(pattern.error()));
                auto compiled = Regex::compile(*pattern);
                if (!compiled) return std::unexpected(Error::message(compiled.error().to_string()));
                regex.emplace(std::move(*compiled));
                return {};
              })
      .required("format", format)
      .with_default("highlight", highlight);
  if (!reader.ok()) return std::unexpected(*reader.error());
  return Rule{std::move(*regex), std::move(format), highlight};
}

dynamic_value::Value Rule::to_dynamic() const {
  return dynamic_value::RecordWriter()
      .field("regex", regex.pattern())
      .field("format", format)
      .field("highlight", static_cast<std::uint64_t>(highlight))
      .finish();
}

}  // namespace surface
