#pragma once

// Helpers that implement the conversion protocol of records, so that a
// record's from_dynamic / to_dynamic is a list of its fields:
//
//   static std::expected<Padding, Error> from_dynamic(const Value& value,
//                                                     const ConversionOptions& options) {
//     static constexpr std::string_view kFields[] = {"left", "top", "old_name"};
//     RecordReader reader(value, "Padding", kFields, options);
//     Padding out;                         // fields hold their defaults
//     reader.required("left", out.left)    // absent reads as Null
//         .with_default("top", out.top)    // absent keeps the default
//         .deprecated("old_name", "use `top`")
//         .with_default("old_name", out.old_name);
//     return reader.finish(std::move(out));
//   }
//
//   Value to_dynamic() const {
//     return RecordWriter().field("left", left).field("top", top).finish();
//   }
//
// The reader checks that the value is an Object and runs the unknown-key check
// when it is made; after the first failure every further call does nothing and
// finish() returns that failure.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

#include "dynamic-value/convert.h"
#include "dynamic-value/error.h"
#include "dynamic-value/value.h"

namespace dynamic_value {

class RecordReader {
 public:
  enum class Presence : std::uint8_t { Required, Defaulted };

  // Fails (held until finish) with NoConversion {variant, type_name} for a
  // value that is not an Object, or with the unknown-key check's error.
  // `type_name` and `field_names` must outlive the reader.
  RecordReader(const Value& value, std::string_view type_name,
               std::span<const std::string_view> field_names, const ConversionOptions& options);

  // The named fields of an enumeration variant ({Variant = {key = ...}}):
  // the payload must be an Object (else NoConversion {variant, "Object"}),
  // its keys are not checked, and field failures carry the variant's name as
  // their type name.
  struct VariantFields {};
  RecordReader(const Value& payload, std::string_view variant_name,
               const ConversionOptions& options, VariantFields);
  RecordReader(const RecordReader&) = delete;
  RecordReader& operator=(const RecordReader&) = delete;

  // A field without a default: an absent key reads as Null.
  template <class T>
  RecordReader& required(std::string_view name, T& out) {
    return custom(name, Presence::Required, [&out](const Value& value,
                                                   const ConversionOptions& options) {
      return assign(FromDynamic<T>::from_dynamic(value, options), out);
    });
  }

  // A field with a default: an absent key leaves `out` as it is. A present
  // key is converted, also when its value is Null.
  template <class T>
  RecordReader& with_default(std::string_view name, T& out) {
    return custom(name, Presence::Defaulted, [&out](const Value& value,
                                                    const ConversionOptions& options) {
      return assign(FromDynamic<T>::from_dynamic(value, options), out);
    });
  }

  // A field with its own conversion:
  // convert(const Value&, const ConversionOptions&) -> std::expected<void, Error>.
  // Not called for an absent Defaulted field.
  template <class F>
  RecordReader& custom(std::string_view name, Presence presence, F&& convert) {
    if (error_ || !object_) return *this;
    const Value* found = object_->get_by_str(name);
    if (!found && presence == Presence::Defaulted) return *this;
    std::expected<void, Error> result = convert(found ? *found : null_value(), options_);
    if (!result) fail_field(result.error(), name);
    return *this;
  }

  // Marks `name` deprecated: when present, the deprecated-field policy
  // applies (Warn reports, Reject fails with DeprecatedField, unwrapped).
  RecordReader& deprecated(std::string_view name, std::string_view reason);

  bool has(std::string_view name) const { return object_ && object_->get_by_str(name); }
  // The Object being read, or nullptr when the value was not an Object.
  const Object* object() const { return object_; }
  const ConversionOptions& options() const { return options_; }

  bool ok() const { return !error_.has_value(); }
  const std::optional<Error>& error() const { return error_; }

  // Records a failure of the caller's own (for checks across fields); it is
  // returned by finish() unchanged, without field context.
  void fail(Error error) {
    if (!error_) error_.emplace(std::move(error));
  }

  template <class T>
  std::expected<std::decay_t<T>, Error> finish(T&& value) {
    if (error_) return std::unexpected(std::move(*error_));
    return std::forward<T>(value);
  }

 private:
  template <class T>
  static std::expected<void, Error> assign(std::expected<T, Error> converted, T& out) {
    if (!converted) return std::unexpected(std::move(converted.error()));
    out = std::move(*converted);
    return {};
  }
  static const Value& null_value();
  void fail_field(const Error& error, std::string_view name);

  NestingGuard guard_;
  const Object* object_ = nullptr;
  std::string_view type_name_;
  ConversionOptions options_;
  std::optional<Error> error_;
};

// Builds the Object form of a record: every field under its name.
class RecordWriter {
 public:
  template <class T>
  RecordWriter& field(std::string_view name, const T& value) {
    object_.insert(Value(name), ToDynamic<T>::to_dynamic(value));
    return *this;
  }
  RecordWriter& field_value(std::string_view name, Value value) {
    object_.insert(Value(name), std::move(value));
    return *this;
  }
  Value finish() { return Value(std::move(object_)); }

 private:
  Object object_;
};

}  // namespace dynamic_value
