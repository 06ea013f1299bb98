#pragma once

// The field codec: how a C++ value travels in the payload encoding and how it
// prints. `Wire<T>` gives three operations for a type:
//
//   static PayloadResult<void> encode(PayloadWriter&, const T&);
//   static PayloadResult<T> decode(PayloadReader&);
//   static void text(TextWriter&, const T&);
//
// Leaf types map to one notation by their C++ type (uint64_t and size_t to
// unsigned LEB128, int64_t to signed, uint8_t to a raw byte, std::string to a
// counted UTF-8 text, std::vector<uint8_t> to a byte run, containers to
// counted sequences and maps, std::optional to a tagged option). A flat
// record describes itself once with `RecordInfo` (its name and its fields in
// wire order) and a unit enumeration with `EnumInfo` (its variants in wire
// order); both then travel and print through the generic codecs below.
// Records with variants of their own shape specialise `Wire` directly.

#include <array>
#include <concepts>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "codec/payload/payload-reader.h"
#include "codec/payload/payload-writer.h"
#include "codec/text/text-writer.h"

namespace codec {

template <class T, class Enable = void>
struct Wire;

// One field of a record: its printed name and its member.
template <class C, class M>
struct Field {
  std::string_view name;
  M C::*member;
  bool trailing;
};
template <class C, class M>
constexpr Field<C, M> field(std::string_view name, M C::*member) {
  return {name, member, false};
}
// The last field of a record that gained it after peers of this codec
// version were out: an empty value is not written, and a body that ends
// before it (from such a peer) decodes it empty. Older decoders stop before
// it, as they do before any bytes after a record.
template <class C, class M>
constexpr Field<C, M> trailing_field(std::string_view name, M C::*member) {
  return {name, member, true};
}

// Specialised per record: `name` and `fields` (a tuple of `field(...)`).
template <class T>
struct RecordInfo;
// Specialised per unit enumeration: `name` and `variants`, an array of
// {value, printed name} in wire order.
template <class E>
struct EnumInfo;

template <class T>
concept DescribedRecord = requires { RecordInfo<T>::fields; };
template <class E>
concept DescribedEnum = std::is_enum_v<E> && requires { EnumInfo<E>::variants; };

// Shorthands for codecs that call their fields' codecs.
template <class T>
PayloadResult<void> encode_value(PayloadWriter& out, const T& value) {
  return Wire<T>::encode(out, value);
}
template <class T>
PayloadResult<T> decode_value(PayloadReader& in) {
  return Wire<T>::decode(in);
}
template <class T>
void text_value(TextWriter& out, const T& value) {
  Wire<T>::text(out, value);
}
// Decodes into `target`; false (with the error kept in `error`) on failure.
template <class T>
bool decode_into(PayloadReader& in, T& target, std::optional<PayloadCodecError>& error) {
  auto value = Wire<T>::decode(in);
  if (!value) {
    error = std::move(value.error());
    return false;
  }
  target = std::move(*value);
  return true;
}

template <class T>
PayloadResult<void> encode_field(PayloadWriter& out, const T& value, bool trailing) {
  if constexpr (requires { value.empty(); }) {
    if (trailing && value.empty()) return {};
  }
  return encode_value(out, value);
}
template <class T>
bool decode_field(PayloadReader& in, T& target, bool trailing,
                  std::optional<PayloadCodecError>& error) {
  if (trailing) {
    auto ended = in.at_end();
    if (!ended) {
      error = std::move(ended.error());
      return false;
    }
    if (*ended) return true;
  }
  return decode_into(in, target, error);
}

// Decodes into `target`, for codecs that fill a value field by field.
template <class T>
PayloadResult<void> take(PayloadReader& in, T& target) {
  auto value = Wire<T>::decode(in);
  if (!value) return payload_fail(std::move(value.error()));
  target = std::move(*value);
  return {};
}

// Writes `name: value` as one item of a record.
template <class T>
void text_field(TextWriter& out, TextWriter::Items& items, std::string_view name, const T& value) {
  items.item([&] {
    out.raw(name);
    out.raw(": ");
    text_value(out, value);
  });
}

// A whole value's text form.
template <class T>
std::string to_text(const T& value, bool pretty = false) {
  TextWriter out(pretty);
  text_value(out, value);
  return out.take();
}

#define CODEC_TRY(expr)                                                          \
  do {                                                                           \
    if (auto codec_try_result = (expr); !codec_try_result)                       \
      return ::codec::payload_fail(std::move(codec_try_result.error()));         \
  } while (false)

// Descriptions of flat records whose printed field names are their member
// names: a record without fields, and records of one to four fields.
#define CODEC_UNIT_RECORD(Type)                                  \
  template <>                                                    \
  struct RecordInfo<Type> {                                      \
    static constexpr std::string_view name = #Type;              \
    static constexpr std::tuple<> fields{};                      \
  }

#define CODEC_RECORD_1(Type, a) \
  template <>                   \
  struct RecordInfo<Type> {     \
    static constexpr std::string_view name = #Type; \
    static constexpr auto fields = std::make_tuple(field(#a, &Type::a)); \
  }
#define CODEC_RECORD_2(Type, a, b) \
  template <>                      \
  struct RecordInfo<Type> {        \
    static constexpr std::string_view name = #Type; \
    static constexpr auto fields = std::make_tuple(field(#a, &Type::a), field(#b, &Type::b)); \
  }
#define CODEC_RECORD_3(Type, a, b, c) \
  template <>                         \
  struct RecordInfo<Type> {           \
    static constexpr std::string_view name = #Type; \
    static constexpr auto fields =    \
        std::make_tuple(field(#a, &Type::a), field(#b, &Type::b), field(#c, &Type::c)); \
  }

#define CODEC_RECORD_4(Type, a, b, c, d) \
  template <>                            \
  struct RecordInfo<Type> {              \
    static constexpr std::string_view name = #Type; \
    static constexpr auto fields = std::make_tuple(field(#a, &Type::a), field(#b, &Type::b), \
                                                   field(#c, &Type::c), field(#d, &Type::d)); \
  }

// --- leaves --------------------------------------------------------------

template <>
struct Wire<bool> {
  static PayloadResult<void> encode(PayloadWriter& out, bool v) {
    out.write_bool(v);
    return {};
  }
  static PayloadResult<bool> decode(PayloadReader& in) { return in.read_bool(); }
  static void text(TextWriter& out, bool v) { out.write_bool(v); }
};

template <>
struct Wire<std::uint8_t> {
  static PayloadResult<void> encode(PayloadWriter& out, std::uint8_t v) {
    out.write_byte(v);
    return {};
  }
  static PayloadResult<std::uint8_t> decode(PayloadReader& in) { return in.read_byte(); }
  static void text(TextWriter& out, std::uint8_t v) { out.write_unsigned(v); }
};

template <>
struct Wire<std::uint16_t> {
  static PayloadResult<void> encode(PayloadWriter& out, std::uint16_t v) {
    out.write_u64(v);
    return {};
  }
  static PayloadResult<std::uint16_t> decode(PayloadReader& in) { return in.read_u16(); }
  static void text(TextWriter& out, std::uint16_t v) { out.write_unsigned(v); }
};

template <>
struct Wire<std::uint32_t> {
  static PayloadResult<void> encode(PayloadWriter& out, std::uint32_t v) {
    out.write_u64(v);
    return {};
  }
  static PayloadResult<std::uint32_t> decode(PayloadReader& in) { return in.read_u32(); }
  static void text(TextWriter& out, std::uint32_t v) { out.write_unsigned(v); }
};

template <>
struct Wire<std::uint64_t> {
  static PayloadResult<void> encode(PayloadWriter& out, std::uint64_t v) {
    out.write_u64(v);
    return {};
  }
  static PayloadResult<std::uint64_t> decode(PayloadReader& in) { return in.read_u64(); }
  static void text(TextWriter& out, std::uint64_t v) { out.write_unsigned(v); }
};

template <>
struct Wire<std::int32_t> {
  static PayloadResult<void> encode(PayloadWriter& out, std::int32_t v) {
    out.write_i64(v);
    return {};
  }
  static PayloadResult<std::int32_t> decode(PayloadReader& in) { return in.read_i32(); }
  static void text(TextWriter& out, std::int32_t v) { out.write_signed(v); }
};

template <>
struct Wire<std::int64_t> {
  static PayloadResult<void> encode(PayloadWriter& out, std::int64_t v) {
    out.write_i64(v);
    return {};
  }
  static PayloadResult<std::int64_t> decode(PayloadReader& in) { return in.read_i64(); }
  static void text(TextWriter& out, std::int64_t v) { out.write_signed(v); }
};

template <>
struct Wire<float> {
  static PayloadResult<void> encode(PayloadWriter& out, float v) {
    out.write_f32(v);
    return {};
  }
  static PayloadResult<float> decode(PayloadReader& in) { return in.read_f32(); }
  static void text(TextWriter& out, float v) { out.write_float(v); }
};

template <>
struct Wire<char32_t> {
  static PayloadResult<void> encode(PayloadWriter& out, char32_t v) {
    out.write_char(v);
    return {};
  }
  static PayloadResult<char32_t> decode(PayloadReader& in) { return in.read_char(); }
  static void text(TextWriter& out, char32_t v) { out.write_char(v); }
};

template <>
struct Wire<std::string> {
  static PayloadResult<void> encode(PayloadWriter& out, const std::string& v) {
    out.write_string(v);
    return {};
  }
  static PayloadResult<std::string> decode(PayloadReader& in) { return in.read_string(); }
  static void text(TextWriter& out, const std::string& v) { out.write_string(v); }
};

template <>
struct Wire<std::vector<std::uint8_t>> {
  static PayloadResult<void> encode(PayloadWriter& out, const std::vector<std::uint8_t>& v) {
    out.write_bytes(v);
    return {};
  }
  static PayloadResult<std::vector<std::uint8_t>> decode(PayloadReader& in) {
    return in.read_bytes();
  }
  static void text(TextWriter& out, const std::vector<std::uint8_t>& v) {
    auto items = out.list();
    for (std::uint8_t b : v) items.item([&] { out.write_unsigned(b); });
    items.finish();
  }
};

template <std::size_t N>
struct Wire<std::array<std::uint8_t, N>> {
  static PayloadResult<void> encode(PayloadWriter& out, const std::array<std::uint8_t, N>& v) {
    out.write_raw(v);
    return {};
  }
  static PayloadResult<std::array<std::uint8_t, N>> decode(PayloadReader& in) {
    return in.template read_array<N>();
  }
  static void text(TextWriter& out, const std::array<std::uint8_t, N>& v) {
    auto items = out.list();
    for (std::uint8_t b : v) items.item([&] { out.write_unsigned(b); });
    items.finish();
  }
};

// --- containers ----------------------------------------------------------

template <class T>
struct Wire<std::optional<T>> {
  static PayloadResult<void> encode(PayloadWriter& out, const std::optional<T>& v) {
    out.write_option_tag(v.has_value());
    if (v) return encode_value(out, *v);
    return {};
  }
  static PayloadResult<std::optional<T>> decode(PayloadReader& in) {
    auto present = in.read_option_tag();
    if (!present) return payload_fail(std::move(present.error()));
    if (!*present) return std::optional<T>();
    auto value = decode_value<T>(in);
    if (!value) return payload_fail(std::move(value.error()));
    return std::optional<T>(std::move(*value));
  }
  static void text(TextWriter& out, const std::optional<T>& v) {
    if (!v) {
      out.raw("None");
      return;
    }
    auto items = out.tuple("Some");
    items.item([&] { text_value(out, *v); });
    items.finish();
  }
};

template <class T>
  requires(!std::same_as<T, std::uint8_t>)
struct Wire<std::vector<T>> {
  static PayloadResult<void> encode(PayloadWriter& out, const std::vector<T>& v) {
    out.write_count(v.size());
    for (const T& element : v) CODEC_TRY(encode_value(out, element));
    return {};
  }
  static PayloadResult<std::vector<T>> decode(PayloadReader& in) {
    auto count = in.read_count();
    if (!count) return payload_fail(std::move(count.error()));
    std::vector<T> v;
    v.reserve(reserve_bound(*count, sizeof(T)));
    for (std::uint64_t i = 0; i < *count; ++i) {
      CODEC_TRY(in.charge(sizeof(T)));
      auto element = decode_value<T>(in);
      if (!element) return payload_fail(std::move(element.error()));
      v.push_back(std::move(*element));
    }
    return v;
  }
  static void text(TextWriter& out, const std::vector<T>& v) {
    auto items = out.list();
    for (const T& element : v) items.item([&] { text_value(out, element); });
    items.finish();
  }
};

template <class Map>
struct MapWire {
  using K = typename Map::key_type;
  using V = typename Map::mapped_type;
  static PayloadResult<void> encode(PayloadWriter& out, const Map& m) {
    out.write_count(m.size());
    for (const auto& [key, value] : m) {
      CODEC_TRY(encode_value(out, key));
      CODEC_TRY(encode_value(out, value));
    }
    return {};
  }
  static PayloadResult<Map> decode(PayloadReader& in) {
    auto count = in.read_count();
    if (!count) return payload_fail(std::move(count.error()));
    Map m;
    for (std::uint64_t i = 0; i < *count; ++i) {
      CODEC_TRY(in.charge(sizeof(typename Map::value_type)));
      auto key = decode_value<K>(in);
      if (!key) return payload_fail(std::move(key.error()));
      auto value = decode_value<V>(in);
      if (!value) return payload_fail(std::move(value.error()));
      m.insert_or_assign(std::move(*key), std::move(*value));  // a repeated key: the later wins
    }
    return m;
  }
  static void text(TextWriter& out, const Map& m) {
    auto items = out.map();
    for (const auto& [key, value] : m) {
      items.item([&] {
        text_value(out, key);
        out.raw(": ");
        text_value(out, value);
      });
    }
    items.finish();
  }
};

template <class K, class V, class C, class A>
struct Wire<std::map<K, V, C, A>> : MapWire<std::map<K, V, C, A>> {};
template <class K, class V, class H, class E, class A>
struct Wire<std::unordered_map<K, V, H, E, A>> : MapWire<std::unordered_map<K, V, H, E, A>> {};

template <class A, class B>
struct Wire<std::pair<A, B>> {
  static PayloadResult<void> encode(PayloadWriter& out, const std::pair<A, B>& v) {
    CODEC_TRY(encode_value(out, v.first));
    return encode_value(out, v.second);
  }
  static PayloadResult<std::pair<A, B>> decode(PayloadReader& in) {
    auto a = decode_value<A>(in);
    if (!a) return payload_fail(std::move(a.error()));
    auto b = decode_value<B>(in);
    if (!b) return payload_fail(std::move(b.error()));
    return std::pair<A, B>(std::move(*a), std::move(*b));
  }
  static void text(TextWriter& out, const std::pair<A, B>& v) {
    auto items = out.tuple("");
    items.item([&] { text_value(out, v.first); });
    items.item([&] { text_value(out, v.second); });
    items.finish();
  }
};

// Shared values travel as the value itself; each decode makes a new object.
template <class T>
struct Wire<std::shared_ptr<T>> {
  using Inner = std::remove_const_t<T>;
  static PayloadResult<void> encode(PayloadWriter& out, const std::shared_ptr<T>& v) {
    if (!v) return encode_value<Inner>(out, Inner{});  // no object: a default one travels
    return encode_value<Inner>(out, *v);
  }
  static PayloadResult<std::shared_ptr<T>> decode(PayloadReader& in) {
    auto value = decode_value<Inner>(in);
    if (!value) return payload_fail(std::move(value.error()));
    return std::shared_ptr<T>(std::make_shared<Inner>(std::move(*value)));
  }
  static void text(TextWriter& out, const std::shared_ptr<T>& v) {
    if (!v) return text_value<Inner>(out, Inner{});
    text_value<Inner>(out, *v);
  }
};

// --- described records and enumerations ---------------------------------

template <DescribedRecord T>
struct Wire<T> {
  static PayloadResult<void> encode(PayloadWriter& out, const T& v) {
    PayloadResult<void> result;
    std::apply(
        [&](const auto&... fields) {
          ((result = result ? encode_field(out, v.*(fields.member), fields.trailing) : result),
           ...);
        },
        RecordInfo<T>::fields);
    return result;
  }
  static PayloadResult<T> decode(PayloadReader& in) {
    T v{};
    std::optional<PayloadCodecError> error;
    std::apply(
        [&](const auto&... fields) {
          static_cast<void>((decode_field(in, v.*(fields.member), fields.trailing, error) && ...));
        },
        RecordInfo<T>::fields);
    if (error) return payload_fail(std::move(*error));
    return v;
  }
  // A record may print in its own way (a secret left out) by giving its
  // RecordInfo a `text` of its own.
  static void text(TextWriter& out, const T& v) {
    if constexpr (requires { RecordInfo<T>::text(out, v); }) {
      RecordInfo<T>::text(out, v);
    } else {
      auto items = out.record(RecordInfo<T>::name);
      std::apply(
          [&](const auto&... fields) {
            (text_field(out, items, fields.name, v.*(fields.member)), ...);
          },
          RecordInfo<T>::fields);
      items.finish();
    }
  }
};

template <DescribedEnum E>
struct Wire<E> {
  static constexpr auto& variants = EnumInfo<E>::variants;
  static PayloadResult<void> encode(PayloadWriter& out, E v) {
    for (std::uint32_t i = 0; i < variants.size(); ++i) {
      if (variants[i].first == v) {
        out.write_variant(i);
        return {};
      }
    }
    return payload_fail(PayloadCodecError::message(
        std::string(EnumInfo<E>::name) + " value has no wire variant"));
  }
  static PayloadResult<E> decode(PayloadReader& in) {
    auto index = in.read_variant(variants.size());
    if (!index) return payload_fail(std::move(index.error()));
    return variants[*index].first;
  }
  static void text(TextWriter& out, E v) {
    for (const auto& [value, name] : variants) {
      if (value == v) {
        out.raw(name);
        return;
      }
    }
    out.raw("?");
  }
};

}  // namespace codec
