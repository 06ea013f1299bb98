/*
 * Builds conversion errors, renders them as user-facing text, and applies the field policies to a
 * record's keys. Each factory copies or moves its arguments into one alternative of the variant,
 * and to_string picks the wording by that alternative. As a failure travels outwards through
 * nested records, field_context wraps it at each level, so the final error holds the path from the
 * outermost record to the failing field.
 */
#include "dynamic-value/error.h"

#include <algorithm>

namespace dynamic_value {

namespace {

// Copies the names so that the error does not depend on the caller's table still existing when it
// is rendered.
std::vector<std::string> owned(std::span<const std::string_view> names) {
  return {names.begin(), names.end()};
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += separator;
    out += parts[i];
  }
  return out;
}

// Object dumps longer than this are left out of field errors.
constexpr std::size_t kDumpMaxBytes = 128;
// Both limits have to hold: a dump of 40 bytes spread over 11 lines is left out too.
constexpr std::size_t kDumpMaxLines = 10;

std::size_t count_lines(std::string_view text) {
  if (text.empty()) return 0;
  auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  // A last line without a newline still counts: "a\nb" and "a\nb\n" both give 2.
  if (text.back() != '\n') ++lines;
  return lines;
}

std::string with_object_dump(std::string text, const Object& object) {
  // Rendering stops early once past the byte limit: a large object is never
  // printed in full just to be left out.
  const std::optional<std::string> rendering = detail::pretty_string_within(object, kDumpMaxBytes);
  // With no rendering, or one of too many lines, the text goes back without a dump.
  if (rendering && count_lines(*rendering) <= kDumpMaxLines) {
    text += ".\n";
    text += *rendering;
  }
  return text;
}

}  // namespace

Error Error::invalid_variant_for_type(std::string variant_name, std::string_view type_name,
                                      std::span<const std::string_view> possible) {
  return Error(InvalidVariantForType{std::move(variant_name), std::string(type_name),
                                     owned(possible)});
}

Error Error::unknown_field_for_struct(std::string field_name, std::string_view type_name,
                                      std::span<const std::string_view> possible) {
  return Error(UnknownFieldForStruct{std::move(field_name), std::string(type_name),
                                     owned(possible)});
}

Error::Error(Variant variant) : variant_(std::move(variant)) {}
Error::Error(const Error&) = default;
// Being noexcept lets a std::vector<Error>, such as the findings below, move its elements when it
// grows instead of copying them.
Error::Error(Error&&) noexcept = default;
Error& Error::operator=(const Error&) = default;
Error& Error::operator=(Error&&) noexcept = default;
Error::~Error() = default;

Error Error::message(std::string text) { return Error(Message{std::move(text)}); }

Error Error::array_size_mismatch(std::size_t vec_size, std::size_t array_size) {
  return Error(ArraySizeMismatch{vec_size, array_size});
}

Error Error::no_conversion(std::string_view source_type, std::string_view dest_type) {
  return Error(NoConversion{std::string(source_type), std::string(dest_type)});
}

Error Error::char_from_wrong_sized_string() { return Error(CharFromWrongSizedString{}); }

Error Error::incorrect_number_of_enum_keys(std::string_view type_name, std::size_t num_keys) {
  return Error(IncorrectNumberOfEnumKeys{std::string(type_name), num_keys});
}

Error Error::error_in_field(std::string_view type_name, std::string_view field_name,
                            std::string error) {
  return Error(ErrorInField{std::string(type_name), std::string(field_name), std::move(error)});
}

Error Error::error_in_nested_field(std::vector<std::string> type_name,
                                   std::vector<std::string> field_name, std::string error) {
  return Error(ErrorInNestedField{std::move(type_name), std::move(field_name), std::move(error)});
}

Error Error::invalid_field_type(std::string_view type_name, std::string_view key_type) {
  return Error(InvalidFieldType{std::string(type_name), std::string(key_type)});
}

Error Error::deprecated_field(std::string_view type_name, std::string_view field_name,
                              std::string_view reason) {
  return Error(
      DeprecatedField{std::string(type_name), std::string(field_name), std::string(reason)});
}

// Has no Kind of its own: kind() reports Message, so only the text tells it from other messages.
Error Error::nested_too_deeply() { return message(std::string(kNestedTooDeeplyText)); }

std::string Error::to_string() const {
  struct Render {
    std::string operator()(const InvalidVariantForType& e) const {
      return fmt::format("`{}` is not a valid {} variant. {}", e.variant_name, e.type_name,
                         suggestion_text(e.variant_name, e.possible));
    }
    std::string operator()(const UnknownFieldForStruct& e) const {
      return fmt::format("`{}` is not a valid {} field. {}", e.field_name, e.type_name,
                         suggestion_text(e.field_name, e.possible));
    }
    std::string operator()(const Message& e) const { return e.text; }
    std::string operator()(const ArraySizeMismatch& e) const {
      return fmt::format("Cannot coerce vec of size {} to array of size {}", e.vec_size,
                         e.array_size);
    }
    std::string operator()(const NoConversion& e) const {
      return fmt::format("Cannot convert `{}` to `{}`", e.source_type, e.dest_type);
    }
    std::string operator()(const CharFromWrongSizedString&) const {
      return "Expected char to be a string with a single character";
    }
    std::string operator()(const IncorrectNumberOfEnumKeys& e) const {
      return fmt::format(
          "Expected a valid `{}` variant name as single key in object, but there are {} keys",
          e.type_name, e.num_keys);
    }
    std::string operator()(const ErrorInField& e) const {
      return fmt::format("Error processing {}::{}: {}", e.type_name, e.field_name, e.error);
    }
    // For types {Config, Window} and fields {window, width} this gives "Error processing
    // window.width (types: Config, Window) ..." followed by the inner text.
    std::string operator()(const ErrorInNestedField& e) const {
      return fmt::format("Error processing {} (types: {}) {}", join(e.field_name, "."),
                         join(e.type_name, ", "), e.error);
    }
    std::string operator()(const InvalidFieldType& e) const {
      return fmt::format("`{}` is not a valid type to use as a field name in `{}`", e.key_type,
                         e.type_name);
    }
    std::string operator()(const DeprecatedField& e) const {
      return fmt::format("{}::{} is deprecated: {}", e.type_name, e.field_name, e.reason);
    }
  };
  // Render needs an overload for every alternative, so a new payload type without one does not
  // compile. Since kind() is the variant's index, the new type also has to take the same position
  // in Variant as in Kind.
  return std::visit(Render{}, variant_);
}

// Chooses by the kind of the inner error. A conversion from Null becomes a missing-field message,
// an error that already names a field gets its path extended, and anything else is rendered to
// text and becomes the innermost entry of a new path. The dump is added only where a path starts,
// so outer records do not append their own.
Error Error::field_context(const Error& error, std::string_view type_name,
                           std::string_view field_name, const Object& object) {
  // Tests only the source type, so the wanted destination type does not appear in the message. A
  // NoConversion from another type falls through to the last return.
  if (const auto* e = error.get<NoConversion>(); e && e->source_type == "Null") {
    return error_in_field(type_name, field_name,
                          with_object_dump(fmt::format("missing field `{}`", field_name), object));
  }
  if (const auto* e = error.get<ErrorInField>()) {
    // The second level turns the single names into lists, outer name first; the inner text is
    // passed on unchanged.
    return error_in_nested_field({std::string(type_name), e->type_name},
                                 {std::string(field_name), e->field_name}, e->error);
  }
  if (const auto* e = error.get<ErrorInNestedField>()) {
    // From the third level on, the new outer names go in at the front: fields {window, width} seen
    // from a field `ui` become {ui, window, width}. The copy is needed because `error` is const.
    ErrorInNestedField nested = *e;
    nested.type_name.insert(nested.type_name.begin(), std::string(type_name));
    nested.field_name.insert(nested.field_name.begin(), std::string(field_name));
    return Error(std::move(nested));
  }
  return error_in_field(type_name, field_name, with_object_dump(error.to_string(), object));
}

// Collects all findings before acting on the policy, since how they are reported depends on how
// many there are. They keep the iteration order of the object, which decides the one returned
// under Reject.
std::expected<void, Error> Error::raise_unknown_fields(
    FieldPolicy policy, std::string_view type_name, const Object& object,
    std::span<const std::string_view> field_names) {
  if (policy == FieldPolicy::Ignore) return {};
  std::vector<Error> findings;
  for (const auto& [key, value] : object) {
    if (const std::string* name = key.as_string()) {
      if (std::find(field_names.begin(), field_names.end(), *name) != field_names.end()) continue;
      findings.push_back(unknown_field_for_struct(*name, type_name, field_names));
    } else {
      // A key that is not a String cannot match a field name, so it is a finding of its own,
      // described by its variant name.
      findings.push_back(invalid_field_type(type_name, key.variant_name()));
    }
  }
  if (findings.empty()) return {};
  // Only one error can be returned, so under Reject several findings are all reported first;
  // otherwise the rest would be lost. Two unknown keys give two warnings and an error for the
  // first, while a single one gives the error alone.
  if (policy == FieldPolicy::Warn || findings.size() > 1) {
    for (const Error& finding : findings) report_conversion_warning(finding.to_string());
  }
  if (policy == FieldPolicy::Warn) return {};
  // The list is not empty here, as that case returned above, so front() is valid.
  return std::unexpected(std::move(findings.front()));
}

// Does not look at the input itself: the caller decides that the field was used. Under Reject the
// error is returned without also being reported as a warning.
std::expected<void, Error> Error::raise_deprecated_field(FieldPolicy policy,
                                                         std::string_view type_name,
                                                         std::string_view field_name,
                                                         std::string_view reason) {
  switch (policy) {
    case FieldPolicy::Ignore:
      return {};
    case FieldPolicy::Reject:
      return std::unexpected(deprecated_field(type_name, field_name, reason));
    case FieldPolicy::Warn:
      report_conversion_warning(deprecated_field(type_name, field_name, reason).to_string());
      return {};
  }
  // Reached only by a policy value outside the three enumerators, which then passes like Ignore.
  return {};
}

}  // namespace dynamic_value
