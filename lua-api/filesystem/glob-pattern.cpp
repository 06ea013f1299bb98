// Translating wildcard components into anchored regular expressions.

#include "lua-api/filesystem/glob-pattern.h"

#include <cstring>

#include "utf8/validate.h"

namespace lua_api::filesystem {

namespace {

bool is_regex_special(char c) { return c != '\0' && std::strchr("\\^$.|?*+()[]{}", c) != nullptr; }

void append_literal(std::string& regex, char c) {
  if (is_regex_special(c)) regex += '\\';
  regex += c;
}

// Appends the class that starts at text[i] == '[' and returns the index of
// its closing ']'.
errors::Result<std::size_t> append_class(std::string& regex, std::string_view text, std::size_t i) {
  std::size_t j = i + 1;
  const bool negated = j < text.size() && (text[j] == '!' || text[j] == '^');
  if (negated) ++j;
  const std::size_t first = j;
  // A ']' right after the opening (or its negation) is a member.
  if (j < text.size() && text[j] == ']') ++j;
  while (j < text.size() && text[j] != ']') ++j;
  if (j >= text.size()) return errors::fail("missing closing class");
  regex += negated ? "[^" : "[";
  for (std::size_t k = first; k < j; ++k) {
    const char c = text[k];
    if (c == '\\' || c == '[' || c == ']' || c == '^') regex += '\\';
    regex += c;
  }
  regex += ']';
  return j;
}

// Whether the component has a character that is not taken literally.
bool has_wildcard(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
    } else if (text[i] != '\0' && std::strchr("*?[{", text[i]) != nullptr) {
      return true;
    }
  }
  return false;
}

std::string unescape(std::string_view text) {
  std::string name;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) ++i;
    name += text[i];
  }
  return name;
}

errors::Result<GlobComponent> compile_component(std::string_view text) {
  if (text == "**") return GlobComponent::any_depth();
  if (!has_wildcard(text)) return GlobComponent::literal(unescape(text));
  // \A and \z: a name may end in a newline, which $ would let pass.
  std::string regex = "\\A";
  if (!text.starts_with('.') && !text.starts_with("\\.")) regex += "(?!\\.)";
  bool in_alternatives = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    switch (c) {
      case '*':
        regex += "(?s:.*)";
        break;
      case '?':
        regex += "(?s:.)";
        break;
      case '[': {
        auto end = append_class(regex, text, i);
        if (!end) return std::unexpected(end.error());
        i = *end;
        break;
      }
      case '{':
        if (in_alternatives)
          return errors::fail("cannot start an alternative inside an alternative");
        in_alternatives = true;
        regex += "(?:";
        break;
      case ',':
        if (in_alternatives) {
          regex += '|';
        } else {
          append_literal(regex, c);
        }
        break;
      case '}':
        if (in_alternatives) {
          in_alternatives = false;
          regex += ')';
        } else {
          append_literal(regex, c);
        }
        break;
      case '\\':
        // A trailing backslash stands for itself.
        if (i + 1 < text.size()) ++i;
        append_literal(regex, text[i]);
        break;
      default:
        append_literal(regex, c);
    }
  }
  if (in_alternatives) return errors::fail("missing closing alternative");
  regex += "\\z";
  auto compiled = surface::Regex::compile(regex);
  if (!compiled)
    return errors::failf("error compiling regex: {}: {}", regex, compiled.error().message);
  return GlobComponent::wildcard(std::move(*compiled));
}

}  // namespace

bool GlobComponent::matches(std::string_view name) const {
  switch (kind_) {
    case Kind::Literal:
      return name == name_;
    case Kind::AnyDepth:
      return true;
    case Kind::Wildcard:
      break;
  }
  const std::string text = utf8::is_valid(name) ? std::string(name) : utf8::replace_invalid(name);
  bool matched = false;
  regex_->for_each_match(text, [&](surface::Captures) { matched = true; });
  return matched;
}

errors::Result<GlobPattern> GlobPattern::compile(std::string_view pattern) {
  GlobPattern compiled;
  compiled.absolute_ = pattern.starts_with('/');
  std::size_t start = 0;
  while (start <= pattern.size()) {
    std::size_t end = pattern.find('/', start);
    if (end == std::string_view::npos) end = pattern.size();
    const std::string_view text = pattern.substr(start, end - start);
    if (!text.empty()) {
      auto component = compile_component(text);
      if (!component) return std::unexpected(component.error());
      compiled.components_.push_back(std::move(*component));
    }
    start = end + 1;
  }
  return compiled;
}

}  // namespace lua_api::filesystem
