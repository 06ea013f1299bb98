#pragma once

// A record's conversions declared once, as a table of its fields. From the
// table come the conversion from a value (object check, unknown keys,
// deprecated keys, defaults, conversion and check of each field in table
// order, field context on the first failure), the conversion back to an
// Object, and the debug text.
//
//   struct Pane {
//     std::string title;                      // the member initialisers are
//     std::optional<std::string> font;        // the defaults
//     std::uint16_t rows = 24;
//     bool old_flag = false;
//
//     static constexpr auto schema() {
//       using dynamic_value::field;
//       return dynamic_value::record(
//           "Pane",
//           field("title", &Pane::title).required(),      // absent reads as Null
//           field("font", &Pane::font),                   // absent keeps the default
//           field("rows", &Pane::rows).check(&non_zero),  // message on rejection
//           field("old_flag", &Pane::old_flag).deprecated("it does nothing"));
//     }
//   };
//
// A type with a static constexpr schema() gets FromDynamic, ToDynamic and
// DebugText without further code. A record too large to define inline (the
// whole configuration) keeps its table in its .cpp file, in a constexpr
// variable, and calls read_record / write_record from its own
// from_dynamic / to_dynamic.
//
// A field's check runs only on a present, converted value; its message
// becomes ErrorInField {type, field, message} as it stands, without the dump
// of the object that conversion failures get. A field may bring its own
// conversion (convert) and writer (write) in place of its type's.

#include <array>
#include <cstddef>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "dynamic-value/convert.h"
#include "dynamic-value/debug-text.h"
#include "dynamic-value/error.h"
#include "dynamic-value/record.h"
#include "dynamic-value/value.h"

namespace dynamic_value {

template <class R, class M>
struct Field {
  using Record = R;
  using Member = M;
  // The rejection message of a value, or nothing when it is accepted.
  using Check = std::optional<std::string> (*)(const M&);
  using Convert = std::expected<M, Error> (*)(const Value&, const ConversionOptions&);
  using Write = Value (*)(const M&);

  std::string_view name;
  M R::*member = nullptr;
  bool is_required = false;
  std::string_view deprecation_reason;  // empty: not deprecated
  Check check_fn = nullptr;
  Convert convert_fn = nullptr;
  Write write_fn = nullptr;

  // No default: an absent key is converted as Null, which fails (as a
  // missing field) for every type but an optional one.
  constexpr Field required() const {
    Field f = *this;
    f.is_required = true;
    return f;
  }
  // When the key is present, the deprecated-field policy applies before the
  // value is converted.
  constexpr Field deprecated(std::string_view reason) const {
    Field f = *this;
    f.deprecation_reason = reason;
    return f;
  }
  constexpr Field check(Check fn) const {
    Field f = *this;
    f.check_fn = fn;
    return f;
  }
  constexpr Field convert(Convert fn) const {
    Field f = *this;
    f.convert_fn = fn;
    return f;
  }
  constexpr Field write(Write fn) const {
    Field f = *this;
    f.write_fn = fn;
    return f;
  }
};

template <class R, class M>
constexpr Field<R, M> field(std::string_view name, M R::*member) {
  Field<R, M> f;
  f.name = name;
  f.member = member;
  return f;
}

template <class R, class... Ms>
struct RecordSchema {
  using Record = R;
  std::string_view type_name;
  std::tuple<Field<R, Ms>...> fields;
  // The keys in table order: the valid keys of the unknown-key check and the
  // alternatives offered for a misspelt one.
  std::array<std::string_view, sizeof...(Ms)> names;
};

template <class R, class... Ms>
constexpr RecordSchema<R, Ms...> record(std::string_view type_name, Field<R, Ms>... fields) {
  return RecordSchema<R, Ms...>{
      type_name, std::tuple<Field<R, Ms>...>(fields...), {fields.name...}};
}

namespace detail {

template <std::size_t N>
constexpr bool names_are_unique(const std::array<std::string_view, N>& names) {
  for (std::size_t i = 0; i < N; ++i) {
    for (std::size_t j = i + 1; j < N; ++j) {
      if (names[i] == names[j]) return false;
    }
  }
  return true;
}

template <class R, class M>
void read_field(RecordReader& reader, std::string_view type_name, const Field<R, M>& field,
                R& out) {
  if (!reader.ok()) return;
  if (!field.deprecation_reason.empty()) {
    reader.deprecated(field.name, field.deprecation_reason);
    if (!reader.ok()) return;
  }
  std::optional<M> converted;
  reader.custom(
      field.name,
      field.is_required ? RecordReader::Presence::Required : RecordReader::Presence::Defaulted,
      [&](const Value& value, const ConversionOptions& options) -> std::expected<void, Error> {
        auto result = field.convert_fn ? field.convert_fn(value, options)
                                       : FromDynamic<M>::from_dynamic(value, options);
        if (!result) return std::unexpected(std::move(result.error()));
        converted.emplace(std::move(*result));
        return {};
      });
  if (!converted) return;  // failed, or absent and defaulted
  if (field.check_fn) {
    if (std::optional<std::string> message = field.check_fn(*converted)) {
      reader.fail(Error::error_in_field(type_name, field.name, std::move(*message)));
      return;
    }
  }
  out.*field.member = std::move(*converted);
}

template <class R, class M>
void write_field(RecordWriter& writer, const Field<R, M>& field, const R& record) {
  const M& member = record.*field.member;
  if (field.write_fn) {
    writer.field_value(field.name, field.write_fn(member));
  } else {
    writer.field(field.name, member);
  }
}

template <class Schema, class R>
std::expected<R, Error> read_fields(const Schema& schema, RecordReader& reader) {
  R out{};
  std::apply([&](const auto&... f) { (read_field(reader, schema.type_name, f, out), ...); },
             schema.fields);
  return reader.finish(std::move(out));
}

}  // namespace detail

// The record from `value` by the table. `schema` must outlive the call's
// warnings and errors only; keep it in a static or constexpr variable.
template <class R, class... Ms>
std::expected<R, Error> read_record(const RecordSchema<R, Ms...>& schema, const Value& value,
                                    const ConversionOptions& options) {
  RecordReader reader(value, schema.type_name, schema.names, options);
  return detail::read_fields<RecordSchema<R, Ms...>, R>(schema, reader);
}

// The named fields of an enumeration variant, by the record's table (see
// RecordReader::VariantFields).
template <class R, class... Ms>
std::expected<R, Error> read_variant_fields(const RecordSchema<R, Ms...>& schema,
                                            const Value& payload, std::string_view variant_name,
                                            const ConversionOptions& options) {
  RecordReader reader(payload, variant_name, options, RecordReader::VariantFields{});
  return detail::read_fields<RecordSchema<R, Ms...>, R>(schema, reader);
}

// The fields of one table into `out`, through a reader that may serve
// several tables in turn: a record whose fields are declared in several
// tables (the whole configuration) makes one reader with every table's
// names and reads the tables in order, so that the first failure still ends
// the conversion. Does nothing once the reader has failed.
template <class R, class... Ms>
void read_fields_into(const RecordSchema<R, Ms...>& schema, RecordReader& reader, R& out) {
  std::apply([&](const auto&... f) { (detail::read_field(reader, schema.type_name, f, out), ...); },
             schema.fields);
}

// The fields of one table into `writer`: the writing twin of
// read_fields_into.
template <class R, class... Ms>
void write_fields_into(const RecordSchema<R, Ms...>& schema, RecordWriter& writer,
                       const R& record) {
  std::apply([&](const auto&... f) { (detail::write_field(writer, f, record), ...); },
             schema.fields);
}

// An Object with every key of the table.
template <class R, class... Ms>
Value write_record(const RecordSchema<R, Ms...>& schema, const R& record) {
  RecordWriter writer;
  std::apply([&](const auto&... f) { (detail::write_field(writer, f, record), ...); },
             schema.fields);
  return writer.finish();
}

// "Name { key: value, ... }" in table order; `name` defaults to the type
// name (a variant with named fields passes its own).
template <class R, class... Ms>
void write_record_debug(const RecordSchema<R, Ms...>& schema, const R& record, DebugWriter& writer,
                        std::string_view name = {}) {
  writer.open_record(name.empty() ? schema.type_name : name);
  std::apply([&](const auto&... f) { (writer.field(f.name, record.*f.member), ...); },
             schema.fields);
  writer.close();
}

template <class R>
concept HasRecordSchema = requires {
  R::schema();
};

// The table of a record that declares schema(), built once.
template <class R>
requires HasRecordSchema<R>
const auto& schema_of() {
  static constexpr auto kSchema = R::schema();
  static_assert(detail::names_are_unique(kSchema.names), "a record names a field twice");
  return kSchema;
}

template <class R>
struct FromDynamic<R, std::enable_if_t<HasRecordSchema<R>>> {
  static std::expected<R, Error> from_dynamic(const Value& value,
                                              const ConversionOptions& options) {
    return read_record(schema_of<R>(), value, options);
  }
};

template <class R>
struct ToDynamic<R, std::enable_if_t<HasRecordSchema<R>>> {
  static Value to_dynamic(const R& record) { return write_record(schema_of<R>(), record); }
};

template <class R>
struct DebugText<R, std::enable_if_t<HasRecordSchema<R>>> {
  static void write(DebugWriter& writer, const R& record) {
    write_record_debug(schema_of<R>(), record, writer);
  }
};

}  // namespace dynamic_value
