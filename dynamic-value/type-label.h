#pragma once

// What a reader of the reference is told a field takes, in the words of the
// Lua that writes it: "boolean", "integer", "list of string", "one of 'Close',
// 'Hold'", "SshDomain table". Named enumerations and records with a field
// table label themselves; a type with neither specialises TypeLabel, and a
// field whose type has no label does not compile, so that the reference
// cannot leave a new option's type out.
//
//   dynamic_value::type_label<std::optional<std::vector<std::string>>>()
//       == "list of string, or nil"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "dynamic-value/convert.h"
#include "dynamic-value/enumeration.h"
#include "dynamic-value/record-schema.h"
#include "dynamic-value/value.h"

namespace dynamic_value {

template <class T, class = void>
struct TypeLabel;

template <class T>
std::string type_label() {
  return TypeLabel<T>::label();
}

// Enumerations with more names than this are labelled by their type's name.
inline constexpr std::size_t kMaxLabelledEnumNames = 6;

template <>
struct TypeLabel<bool> {
  static std::string label() { return "boolean"; }
};

template <>
struct TypeLabel<std::string> {
  static std::string label() { return "string"; }
};

template <>
struct TypeLabel<std::filesystem::path> {
  static std::string label() { return "path (string)"; }
};

template <>
struct TypeLabel<char32_t> {
  static std::string label() { return "string of one character"; }
};

template <class T>
struct TypeLabel<T, std::enable_if_t<detail::is_dynamic_integer_v<T>>> {
  static std::string label() { return std::is_signed_v<T> ? "integer" : "integer >= 0"; }
};

template <class T>
struct TypeLabel<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static std::string label() { return "number"; }
};

template <>
struct TypeLabel<NotNan> {
  static std::string label() { return "number"; }
};

template <class Rep, class Period>
struct TypeLabel<std::chrono::duration<Rep, Period>> {
  static std::string label() { return "duration"; }
};

template <>
struct TypeLabel<Value> {
  static std::string label() { return "any value"; }
};

template <class T>
struct TypeLabel<std::optional<T>> {
  static std::string label() { return type_label<T>() + ", or nil"; }
};

template <class T, class A>
struct TypeLabel<std::vector<T, A>> {
  static std::string label() { return "list of " + type_label<T>(); }
};

template <class V, class C, class A>
struct TypeLabel<std::map<std::string, V, C, A>> {
  static std::string label() { return "table of " + type_label<V>() + " by name"; }
};

template <class E>
struct TypeLabel<E, std::enable_if_t<NamedEnum<E>>> {
  static std::string label() {
    std::span<const std::string_view> names(EnumNames<E>::names);
    if (names.size() > kMaxLabelledEnumNames) return std::string(EnumNames<E>::type_name) + " name";
    std::string out = "one of ";
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (i > 0) out += ", ";
      out += '\'';
      out += names[i];
      out += '\'';
    }
    return out;
  }
};

template <class R>
struct TypeLabel<R, std::enable_if_t<HasRecordSchema<R> && !std::is_enum_v<R>>> {
  static std::string label() { return std::string(schema_of<R>().type_name) + " table"; }
};

}  // namespace dynamic_value
