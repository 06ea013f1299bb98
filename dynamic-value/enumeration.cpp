/*
 * Resolves enumeration values against a caller-supplied table of variant names, and builds the
 * one-entry Object form of a variant with data. A String is looked up directly; an Object has to
 * hold exactly one entry, whose key is then taken as the name. The result borrows: its name views
 * the characters behind the table and its payload points into the value read, so both have to
 * outlive an EnumVariant.
 */
#include "dynamic-value/enumeration.h"

#include <algorithm>

namespace dynamic_value {

namespace {

std::optional<std::size_t> index_of(std::span<const std::string_view> names,
                                    std::string_view name) {
  // The match is exact and the first equal entry wins: with {"Up", "Down"}, "Down" gives 1 and
  // "down" gives nothing.
  auto it = std::find(names.begin(), names.end(), name);
  if (it == names.end()) return std::nullopt;
  return static_cast<std::size_t>(it - names.begin());
}

// The variant name a key stands for: its text, or its variant name.
std::string key_name(const Value& key) {
  if (const std::string* s = key.as_string()) return *s;
  return std::string(key.variant_name());
}

}  // namespace

std::expected<std::size_t, Error> unit_enum_index(const Value& value, std::string_view type_name,
                                                  std::span<const std::string_view> names) {
  if (const std::string* name = value.as_string()) {
    if (auto index = index_of(names, *name)) return *index;
    return std::unexpected(Error::invalid_variant_for_type(*name, type_name, names));
  }
  if (const Object* object = value.as_object()) {
    if (object->size() != 1) {
      return std::unexpected(Error::incorrect_number_of_enum_keys(type_name, object->size()));
    }
    // Fails even when the key is in `names`, because this form carries a payload and the caller
    // has no place for one: {Up = 1} is refused although "Up" is accepted.
    return std::unexpected(
        Error::invalid_variant_for_type(key_name(object->begin()->first), type_name, names));
  }
  return std::unexpected(Error::no_conversion(value.variant_name(), type_name));
}

Value enum_variant_to_dynamic(std::string_view name, Value payload) {
  Object object;
  object.insert(Value(name), std::move(payload));
  return Value(std::move(object));
}

const Value& EnumVariant::null_payload() {
  // A function-local static, so the reference stays valid after the return and is shared by all
  // callers.
  static const Value null;
  return null;
}

std::expected<EnumVariant, Error> read_enum_variant(const Value& value,
                                                    std::string_view type_name,
                                                    std::span<const std::string_view> names) {
  if (const std::string* name = value.as_string()) {
    if (auto index = index_of(names, *name)) return EnumVariant{*index, names[*index], nullptr};
    return std::unexpected(Error::invalid_variant_for_type(*name, type_name, names));
  }
  if (const Object* object = value.as_object()) {
    // Has to come before begin() is dereferenced, since an empty Object has no first entry.
    if (object->size() != 1) {
      return std::unexpected(Error::incorrect_number_of_enum_keys(type_name, object->size()));
    }
    const auto& [key, payload] = *object->begin();
    if (const std::string* name = key.as_string()) {
      // The payload's address is taken inside the Object, not from a copy. An unknown name falls
      // through to the same error as a key that is not a String.
      if (auto index = index_of(names, *name)) return EnumVariant{*index, names[*index], &payload};
    }
    return std::unexpected(Error::invalid_variant_for_type(key_name(key), type_name, names));
  }
  return std::unexpected(Error::no_conversion(value.variant_name(), type_name));
}

}  // namespace dynamic_value

namespace dynamic_value {

std::expected<EnumVariant, Error> read_enum_variant(const Value& value,
                                                    std::string_view type_name,
                                                    std::span<const std::string_view> names,
                                                    std::span<const bool> has_data) {
  auto variant = read_enum_variant(value, type_name, names);
  if (!variant) return variant;
  // An index past the end of `has_data` counts as a variant without data. With {false, true},
  // index 1 given as a plain String has wants_data true but no payload, so it is refused.
  const bool wants_data = variant->index < has_data.size() && has_data[variant->index];
  if (wants_data != variant->has_payload()) {
    return std::unexpected(
        Error::invalid_variant_for_type(std::string(variant->name), type_name, names));
  }
  return variant;
}

}  // namespace dynamic_value
