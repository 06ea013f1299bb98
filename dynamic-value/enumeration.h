#pragma once

// Helpers that implement the conversion protocol of enumerations.
//
// An enumeration without data takes part by naming its variants, in the order
// of its values 0, 1, 2, ...:
//
//   template <>
//   struct dynamic_value::EnumNames<Direction> {
//     static constexpr std::string_view type_name = "Direction";
//     static constexpr std::string_view names[] = {"Up", "Down"};
//   };
//
// which gives FromDynamic<Direction> (only the text form) and ToDynamic.
//
// An enumeration whose variants carry data reads its variant with
// read_enum_variant and converts the payload itself:
//
//   auto variant = read_enum_variant(value, "Action", kActionNames);
//   if (!variant) return std::unexpected(variant.error());
//   switch (variant->index) {
//     case 0: return Action::nop();                       // "Nop"
//     case 1: {                                            // {SendString = "..."}
//       auto text = variant->payload_as<std::string>(options);
//       ...
//   }
//
// and writes itself with enum_variant_to_dynamic(name[, payload]).

#include <cstddef>
#include <expected>
#include <optional>
#include <tuple>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

#include "dynamic-value/convert.h"
#include "dynamic-value/error.h"
#include "dynamic-value/value.h"

namespace dynamic_value {

// Index into `names` of the variant a data-less enumeration value names. Only
// a String is accepted; an unknown name fails with InvalidVariantForType. A
// one-entry Object fails with InvalidVariantForType naming its key, another
// Object with IncorrectNumberOfEnumKeys, anything else with NoConversion.
std::expected<std::size_t, Error> unit_enum_index(const Value& value, std::string_view type_name,
                                                  std::span<const std::string_view> names);

// As unit_enum_index, casting the index to E (whose values are 0..N-1 in the
// order of `names`).
template <class E>
std::expected<E, Error> enum_from_dynamic(const Value& value, std::string_view type_name,
                                          std::span<const std::string_view> names) {
  auto index = unit_enum_index(value, type_name, names);
  if (!index) return std::unexpected(std::move(index.error()));
  return static_cast<E>(*index);
}

// The String form of a variant without data, or the one-entry Object form of
// one with data.
inline Value enum_variant_to_dynamic(std::string_view name) { return Value(name); }
Value enum_variant_to_dynamic(std::string_view name, Value payload);

// The variant named by an enumeration value.
struct EnumVariant {
  std::size_t index = 0;      // into the names table
  std::string_view name;      // the name as it appears in the table
  const Value* payload = nullptr;  // nullptr for the String form

  bool has_payload() const { return payload != nullptr; }

  // Converts the payload (Null for the String form) with T's conversion.
  template <class T>
  std::expected<T, Error> payload_as(const ConversionOptions& options) const {
    if (!payload) return FromDynamic<T>::from_dynamic(null_payload(), options);
    NestingGuard guard;
    if (guard.exceeded()) return std::unexpected(Error::nested_too_deeply());
    return FromDynamic<T>::from_dynamic(*payload, options);
  }

 private:
  static const Value& null_payload();
};

// Reads a String naming a variant, or an Object with exactly one entry whose
// String key names the variant and whose value is the payload. Failures:
// unknown name or non-String key -> InvalidVariantForType (a key of another
// variant is named by its variant name); an Object with another number of
// entries -> IncorrectNumberOfEnumKeys; any other variant -> NoConversion.
std::expected<EnumVariant, Error> read_enum_variant(const Value& value,
                                                    std::string_view type_name,
                                                    std::span<const std::string_view> names);

// As above, and each variant is accepted only in its own form: a variant
// whose `has_data` entry is true only as a one-entry Object, any other only
// as a String; the other form fails with InvalidVariantForType.
std::expected<EnumVariant, Error> read_enum_variant(const Value& value,
                                                    std::string_view type_name,
                                                    std::span<const std::string_view> names,
                                                    std::span<const bool> has_data);

// The payload of a variant with several unnamed values: an Array (else
// NoConversion {variant, "Array"}) whose first elements convert in order to
// Ts...; the first failure is returned unchanged, a missing element fails
// with "missing idx N of enum struct <variant_name>", and further elements
// are ignored.
template <class... Ts>
std::expected<std::tuple<Ts...>, Error> tuple_from_array(const Value& payload,
                                                         std::string_view variant_name,
                                                         const ConversionOptions& options) {
  const Array* array = payload.as_array();
  if (!array) return std::unexpected(Error::no_conversion(payload.variant_name(), "Array"));
  NestingGuard guard;
  if (guard.exceeded()) return std::unexpected(Error::nested_too_deeply());
  std::tuple<std::optional<Ts>...> parts;
  std::optional<Error> failure;
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    auto convert_one = [&](auto index, auto& slot) {
      if (failure) return;
      constexpr std::size_t i = decltype(index)::value;
      if (i >= array->inner.size()) {
        failure.emplace(Error::messagef("missing idx {} of enum struct {}", i, variant_name));
        return;
      }
      using T = typename std::decay_t<decltype(slot)>::value_type;
      auto converted = FromDynamic<T>::from_dynamic(array->inner[i], options);
      if (!converted) {
        failure.emplace(std::move(converted.error()));
        return;
      }
      slot.emplace(std::move(*converted));
    };
    (convert_one(std::integral_constant<std::size_t, I>{}, std::get<I>(parts)), ...);
  }(std::index_sequence_for<Ts...>{});
  if (failure) return std::unexpected(std::move(*failure));
  return std::apply([](auto&... slot) { return std::tuple<Ts...>(std::move(*slot)...); }, parts);
}

// Specialise with `type_name` and `names` (see above).
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
  { EnumNames<E>::type_name } -> std::convertible_to<std::string_view>;
  std::span<const std::string_view>(EnumNames<E>::names);
};

template <class E>
struct FromDynamic<E, std::enable_if_t<NamedEnum<E>>> {
  static std::expected<E, Error> from_dynamic(const Value& value, const ConversionOptions&) {
    return enum_from_dynamic<E>(value, EnumNames<E>::type_name,
                                std::span<const std::string_view>(EnumNames<E>::names));
  }
};

template <class E>
struct ToDynamic<E, std::enable_if_t<NamedEnum<E>>> {
  static Value to_dynamic(E e) {
    std::span<const std::string_view> names(EnumNames<E>::names);
    auto index = static_cast<std::size_t>(e);
    return index < names.size() ? Value(names[index]) : Value();
  }
};

// The name of a data-less enumeration value, for messages.
template <class E>
  requires NamedEnum<E>
std::string_view enum_name(E e) {
  std::span<const std::string_view> names(EnumNames<E>::names);
  auto index = static_cast<std::size_t>(e);
  return index < names.size() ? names[index] : std::string_view("?");
}

}  // namespace dynamic_value
