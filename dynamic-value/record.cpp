/*
 * Opens an Object for reading and keeps the first failure in error_, which later field calls test
 * before they do anything. Both constructors leave object_ null when they stop early, so such a
 * reader finds no key and finish() returns the stored reason.
 */
#include "dynamic-value/record.h"

namespace dynamic_value {

RecordReader::RecordReader(const Value& value, std::string_view type_name,
                           std::span<const std::string_view> field_names,
                           const ConversionOptions& options)
    : type_name_(type_name), options_(options) {
  if (guard_.exceeded()) {
    error_.emplace(Error::nested_too_deeply());
    return;
  }
  object_ = value.as_object();
  if (!object_) {
    error_.emplace(Error::no_conversion(value.variant_name(), type_name));
    return;
  }
  auto checked =
      Error::raise_unknown_fields(options.unknown_field_policy, type_name, *object_, field_names);
  // object_ stays set after this failure, so has() and object() still answer while ok() is false.
  if (!checked) error_.emplace(std::move(checked.error()));
}

RecordReader::RecordReader(const Value& payload, std::string_view variant_name,
                           const ConversionOptions& options, VariantFields)
    : type_name_(variant_name), options_(options) {
  if (guard_.exceeded()) {
    error_.emplace(Error::nested_too_deeply());
    return;
  }
  object_ = payload.as_object();
  if (!object_) error_.emplace(Error::no_conversion(payload.variant_name(), "Object"));
}

RecordReader& RecordReader::deprecated(std::string_view name, std::string_view reason) {
  if (error_ || !object_ || !object_->get_by_str(name)) return *this;
  auto checked =
      Error::raise_deprecated_field(options_.deprecated_field_policy, type_name_, name, reason);
  if (!checked) error_.emplace(std::move(checked.error()));
  return *this;
}

const Value& RecordReader::null_value() {
  // Static, so the reference handed to a converter for an absent required key stays valid.
  static const Value null;
  return null;
}

void RecordReader::fail_field(const Error& error, std::string_view name) {
  // Dereferences object_ unchecked: custom() calls this after testing it.
  error_.emplace(Error::field_context(error, type_name_, name, *object_));
}

}  // namespace dynamic_value
