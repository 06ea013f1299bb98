#pragma once

// The failure of a conversion from a dynamic value, the checks every record
// conversion runs on its input (unknown and deprecated keys), and the
// per-thread collector through which non-fatal findings are reported.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "dynamic-value/value.h"

namespace dynamic_value {

// What a check does with its findings.
enum class FieldPolicy : std::uint8_t { Ignore = 0, Warn = 1, Reject = 2 };

// Handed unchanged from every conversion to the conversions of its parts.
// The defaults are those of the configuration loader: unknown and deprecated
// keys are reported as warnings and otherwise ignored. Paths that want a
// strict conversion (overrides, the strict configuration builder) pass Reject.
struct ConversionOptions {
  FieldPolicy unknown_field_policy = FieldPolicy::Warn;
  FieldPolicy deprecated_field_policy = FieldPolicy::Warn;
};

// "Did you mean ..." sentence for `name` among `possible` (may be empty).
std::string suggestion_text(std::string_view name, std::span<const std::string_view> possible);
std::string suggestion_text(std::string_view name, std::span<const std::string> possible);

class Error {
 public:
  enum class Kind : std::uint8_t {
    InvalidVariantForType = 0,
    UnknownFieldForStruct,
    Message,
    ArraySizeMismatch,
    NoConversion,
    CharFromWrongSizedString,
    IncorrectNumberOfEnumKeys,
    ErrorInField,
    ErrorInNestedField,
    InvalidFieldType,
    DeprecatedField,
  };

  struct InvalidVariantForType {
    std::string variant_name;
    std::string type_name;
    std::vector<std::string> possible;
    friend bool operator==(const InvalidVariantForType&, const InvalidVariantForType&) = default;
  };
  struct UnknownFieldForStruct {
    std::string field_name;
    std::string type_name;
    std::vector<std::string> possible;
    friend bool operator==(const UnknownFieldForStruct&, const UnknownFieldForStruct&) = default;
  };
  struct Message {
    std::string text;
    friend bool operator==(const Message&, const Message&) = default;
  };
  struct ArraySizeMismatch {
    std::size_t vec_size = 0;
    std::size_t array_size = 0;
    friend bool operator==(const ArraySizeMismatch&, const ArraySizeMismatch&) = default;
  };
  struct NoConversion {
    std::string source_type;
    std::string dest_type;
    friend bool operator==(const NoConversion&, const NoConversion&) = default;
  };
  struct CharFromWrongSizedString {
    friend bool operator==(const CharFromWrongSizedString&,
                           const CharFromWrongSizedString&) = default;
  };
  struct IncorrectNumberOfEnumKeys {
    std::string type_name;
    std::size_t num_keys = 0;
    friend bool operator==(const IncorrectNumberOfEnumKeys&,
                           const IncorrectNumberOfEnumKeys&) = default;
  };
  struct ErrorInField {
    std::string type_name;
    std::string field_name;
    std::string error;  // the rendered inner failure
    friend bool operator==(const ErrorInField&, const ErrorInField&) = default;
  };
  // Both lists run from the outermost record to the innermost.
  struct ErrorInNestedField {
    std::vector<std::string> type_name;
    std::vector<std::string> field_name;
    std::string error;
    friend bool operator==(const ErrorInNestedField&, const ErrorInNestedField&) = default;
  };
  struct InvalidFieldType {
    std::string type_name;
    std::string key_type;
    friend bool operator==(const InvalidFieldType&, const InvalidFieldType&) = default;
  };
  struct DeprecatedField {
    std::string type_name;
    std::string field_name;
    std::string reason;
    friend bool operator==(const DeprecatedField&, const DeprecatedField&) = default;
  };

  // Alternatives in the order of Kind.
  using Variant =
      std::variant<InvalidVariantForType, UnknownFieldForStruct, Message, ArraySizeMismatch,
                   NoConversion, CharFromWrongSizedString, IncorrectNumberOfEnumKeys,
                   ErrorInField, ErrorInNestedField, InvalidFieldType, DeprecatedField>;

  explicit Error(Variant variant);
  // Compiled once, in error.cpp: inline, every file including this header
  // instantiated the variant's visitors for them.
  Error(const Error&);
  Error(Error&&) noexcept;
  Error& operator=(const Error&);
  Error& operator=(Error&&) noexcept;
  ~Error();

  static Error invalid_variant_for_type(std::string variant_name, std::string_view type_name,
                                        std::span<const std::string_view> possible);
  static Error unknown_field_for_struct(std::string field_name, std::string_view type_name,
                                        std::span<const std::string_view> possible);
  static Error message(std::string text);
  template <class... Args>
  static Error messagef(fmt::format_string<Args...> format, Args&&... args) {
    return message(fmt::format(format, std::forward<Args>(args)...));
  }
  static Error array_size_mismatch(std::size_t vec_size, std::size_t array_size);
  static Error no_conversion(std::string_view source_type, std::string_view dest_type);
  static Error char_from_wrong_sized_string();
  static Error incorrect_number_of_enum_keys(std::string_view type_name, std::size_t num_keys);
  static Error error_in_field(std::string_view type_name, std::string_view field_name,
                              std::string error);
  static Error error_in_nested_field(std::vector<std::string> type_name,
                                     std::vector<std::string> field_name, std::string error);
  static Error invalid_field_type(std::string_view type_name, std::string_view key_type);
  static Error deprecated_field(std::string_view type_name, std::string_view field_name,
                                std::string_view reason);
  // Message "value nested deeper than 512 levels".
  static Error nested_too_deeply();

  Kind kind() const { return static_cast<Kind>(variant_.index()); }
  const Variant& variant() const { return variant_; }
  // The payload when the error is of that variant, else nullptr.
  template <class P>
  const P* get() const {
    return std::get_if<P>(&variant_);
  }

  // The user-facing text.
  std::string to_string() const;

  // Wraps the failure of field `field_name` of a record `type_name` that was
  // being built from `object`: missing-field text, nested field path, and a
  // short dump of the object where it fits.
  static Error field_context(const Error& error, std::string_view type_name,
                             std::string_view field_name, const Object& object);

  // Checks every key of `object` against `field_names`. Findings are reported
  // as warnings under Warn (and under Reject when there are several); Reject
  // returns the first one.
  static std::expected<void, Error> raise_unknown_fields(
      FieldPolicy policy, std::string_view type_name, const Object& object,
      std::span<const std::string_view> field_names);

  // Called when the input uses a deprecated field.
  static std::expected<void, Error> raise_deprecated_field(FieldPolicy policy,
                                                           std::string_view type_name,
                                                           std::string_view field_name,
                                                           std::string_view reason);

  friend bool operator==(const Error&, const Error&) = default;

 private:
  Variant variant_;
};

// Hands `text` to the calling thread's collector, or logs it at warning level
// with the target "corvane_dynamic::error" when no capture is running.
void report_conversion_warning(std::string text);

namespace detail {
// Jaro-Winkler similarity over code points, as used by suggestion_text.
double jaro_winkler_similarity(std::string_view a, std::string_view b);

using WarningCollector = std::function<void(std::string)>;
// Installs (or, with an empty function, removes) the calling thread's collector.
void set_warning_collector(WarningCollector collector);

class CollectorScope {
 public:
  explicit CollectorScope(std::shared_ptr<std::vector<std::string>> list);
  ~CollectorScope();
  CollectorScope(const CollectorScope&) = delete;
  CollectorScope& operator=(const CollectorScope&) = delete;
};
}  // namespace detail

// Runs `operation` on this thread with a collector installed and returns its
// result with the warnings reported meanwhile, in order. Captures do not nest:
// an inner capture replaces the outer collector, and once it ends the slot is
// empty, so later warnings of the outer operation are logged.
// For an operation returning void only the warnings are returned.
template <class F>
auto capture_conversion_warnings(F&& operation) {
  using R = std::invoke_result_t<F&>;
  auto list = std::make_shared<std::vector<std::string>>();
  if constexpr (std::is_void_v<R>) {
    {
      detail::CollectorScope scope(list);
      operation();
    }
    return std::vector<std::string>(std::move(*list));
  } else {
    std::optional<R> result;
    {
      detail::CollectorScope scope(list);
      result.emplace(operation());
    }
    return std::pair<R, std::vector<std::string>>(std::move(*result), std::move(*list));
  }
}

}  // namespace dynamic_value

template <>
struct fmt::formatter<dynamic_value::Error> : fmt::formatter<std::string_view> {
  auto format(const dynamic_value::Error& error, fmt::format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(error.to_string(), ctx);
  }
};
