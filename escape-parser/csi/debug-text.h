#pragma once

// Building blocks of the diagnostic text forms of the CSI values: a variant
// prints its name, then an unnamed payload in parentheses or named fields in
// braces ("Up(5)", "Position { line: OneBased { value: 1 }, col: ... }").

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "cell/attribute-enums.h"
#include "cell/color-attribute.h"
#include "escape-parser/csi/cursor.h"
#include "escape-parser/vt/csi-param.h"

namespace escape_parser::csi::debug {

inline void append(std::string& out, bool v) { out += v ? "true" : "false"; }
template <class T>
requires std::integral<T> &&
    (!std::same_as<T, bool>)&&(!std::same_as<T, char>)void append(std::string& out, T v) {
  fmt::format_to(std::back_inserter(out), "{}", v);
}
inline void append(std::string& out, char c) { fmt::format_to(std::back_inserter(out), "{:?}", c); }
inline void append(std::string& out, OneBased v) {
  fmt::format_to(std::back_inserter(out), "OneBased {{ value: {} }}", v.value);
}
inline void append(std::string& out, const CsiParam& v) { out += v.debug_string(); }
void append(std::string& out, const cell::ColorSpec& v);

template <class E>
concept CellEnum = requires(E e) {
  cell::variant_names(e);
};

template <class E>
requires std::is_enum_v<E> &&(!CellEnum<E>)void append(std::string& out, E e) { out += name_of(e); }
template <class E>
requires CellEnum<E>
void append(std::string& out, E e) { out += cell::name_of(e); }
template <class T>
requires requires(const T& t) {
  { t.debug_string() } -> std::convertible_to<std::string>;
}
void append(std::string& out, const T& v) { out += v.debug_string(); }
template <class T>
requires requires(const T& t) {
  { t.debug_text() } -> std::convertible_to<std::string>;
}
void append(std::string& out, const T& v) { out += v.debug_text(); }
template <class T>
void append(std::string& out, const std::optional<T>& v) {
  if (!v) {
    out += "None";
    return;
  }
  out += "Some(";
  append(out, *v);
  out += ')';
}
template <class T>
void append(std::string& out, const std::vector<T>& v) {
  out += '[';
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (i > 0) out += ", ";
    append(out, v[i]);
  }
  out += ']';
}

// Named fields: `fields(out, "name", value, "name", value, ...)` writes
// " { name: value, name: value }".
inline void fields_rest(std::string&) {}
template <class T, class... Rest>
void fields_rest(std::string& out, std::string_view name, const T& value, const Rest&... rest) {
  out += ", ";
  out += name;
  out += ": ";
  append(out, value);
  fields_rest(out, rest...);
}
template <class T, class... Rest>
void fields(std::string& out, std::string_view name, const T& value, const Rest&... rest) {
  out += " { ";
  out += name;
  out += ": ";
  append(out, value);
  fields_rest(out, rest...);
  out += " }";
}

// The payload of a variant alternative: nothing for an empty one, the single
// `value` in parentheses otherwise. Alternatives with several fields provide
// an overload of `payload` found by argument-dependent lookup.
template <class T>
void payload(std::string& out, const T& v) {
  if constexpr (!std::is_empty_v<T>) {
    out += '(';
    append(out, v.value);
    out += ')';
  }
}

// The name of the active alternative and its payload; `names` lists the
// alternatives in order.
template <class... Ts>
void variant(std::string& out, const std::variant<Ts...>& v,
             std::span<const std::string_view> names) {
  out += names[v.index()];
  std::visit([&](const auto& alt) { payload(out, alt); }, v);
}

}  // namespace escape_parser::csi::debug
