#pragma once

// A shell-style wildcard pattern over path components, compiled once and
// matched against one name at a time while a directory tree is walked.
//
// In a component: `*` is any run of characters, `?` one character,
// `[...]` one character of a class (`[!...]` or `[^...]` negated, `a-z`
// ranges), `{a,b}` one of the alternatives, `\` takes the next character
// literally. A component that is exactly `**` stands for any number of
// directory levels, none included. Wildcards do not match a leading "." of
// a name unless the component itself starts with a literal ".", so hidden
// files and directories are found only when asked for.
//
//   auto pattern = GlobPattern::compile("src/**/*.{h,cpp}");

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "errors/error.h"
#include "surface/hyperlink-rules/regex.h"

namespace lua_api::filesystem {

class GlobComponent {
 public:
  enum class Kind { Literal, AnyDepth, Wildcard };

  static GlobComponent literal(std::string name) { return GlobComponent(std::move(name)); }
  static GlobComponent any_depth() { return GlobComponent(Kind::AnyDepth); }
  static GlobComponent wildcard(surface::Regex regex) { return GlobComponent(std::move(regex)); }

  Kind kind() const { return kind_; }
  // The name a literal component stands for, its escapes resolved.
  const std::string& name() const { return name_; }
  // Whether a wildcard component matches the name (bytes that are not
  // UTF-8 count as one replacement character each).
  bool matches(std::string_view name) const;

 private:
  explicit GlobComponent(std::string name) : kind_(Kind::Literal), name_(std::move(name)) {}
  explicit GlobComponent(Kind kind) : kind_(kind) {}
  explicit GlobComponent(surface::Regex regex) : kind_(Kind::Wildcard), regex_(std::move(regex)) {}

  Kind kind_;
  std::string name_;
  std::optional<surface::Regex> regex_;
};

class GlobPattern {
 public:
  // Fails with "missing closing class", "missing closing alternative",
  // "cannot start an alternative inside an alternative" or
  // "error compiling regex: {regex}: {engine's message}".
  static errors::Result<GlobPattern> compile(std::string_view pattern);

  // Whether the pattern starts at the root ("/...").
  bool absolute() const { return absolute_; }
  // The components in order; empty components ("a//b", a trailing "/") are
  // left out.
  const std::vector<GlobComponent>& components() const { return components_; }

 private:
  bool absolute_ = false;
  std::vector<GlobComponent> components_;
};

}  // namespace lua_api::filesystem
