#pragma once

// The two conversion customisation points between typed values and the value
// tree, with the conversions of the built-in kinds: booleans, texts, paths,
// integers, floats, durations, `Value` itself, and optional values, lists,
// fixed-size arrays and maps of convertible types.
//
// A type takes part either by specialising FromDynamic<T> / ToDynamic<T>, or
// by giving itself
//   static std::expected<T, Error> from_dynamic(const Value&, const ConversionOptions&);
//   Value to_dynamic() const;
// which the primary templates pick up. Records and enumerations should use
// the helpers of record.h and enumeration.h.
//
// The conversions are strict: numbers are never parsed from texts, texts are
// never made from numbers, and integer targets refuse F64 even when whole.

#include <array>
#include <chrono>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "dynamic-value/error.h"
#include "dynamic-value/value.h"
#include "utf8/validate.h"

namespace dynamic_value {

template <class T>
concept HasMemberFromDynamic = requires(const Value& value, const ConversionOptions& options) {
  { T::from_dynamic(value, options) } -> std::same_as<std::expected<T, Error>>;
};

template <class T>
concept HasMemberToDynamic = requires(const T& t) {
  { t.to_dynamic() } -> std::same_as<Value>;
};

template <class T, class = void>
struct FromDynamic {
  static std::expected<T, Error> from_dynamic(const Value& value,
                                              const ConversionOptions& options) {
    static_assert(HasMemberFromDynamic<T>,
                  "no conversion from Value: specialise dynamic_value::FromDynamic<T> or give "
                  "T a static from_dynamic(const Value&, const ConversionOptions&)");
    return T::from_dynamic(value, options);
  }
};

template <class T, class = void>
struct ToDynamic {
  static Value to_dynamic(const T& t) {
    static_assert(HasMemberToDynamic<T>,
                  "no conversion to Value: specialise dynamic_value::ToDynamic<T> or give T a "
                  "member Value to_dynamic() const");
    return t.to_dynamic();
  }
};

template <class T>
std::expected<T, Error> from_dynamic(const Value& value, const ConversionOptions& options = {}) {
  return FromDynamic<T>::from_dynamic(value, options);
}

template <class T>
Value to_dynamic(const T& t) {
  return ToDynamic<T>::to_dynamic(t);
}

// Counts the containers a conversion has entered on this thread. A conversion
// that descends into the parts of an Array or Object holds one guard while it
// does; more than kMaxNestingDepth at once fails with Error::nested_too_deeply.
class NestingGuard {
 public:
  NestingGuard();
  ~NestingGuard();
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;
  bool exceeded() const { return exceeded_; }

 private:
  bool exceeded_;
};

// Labels used as `dest_type` of NoConversion for the kinds whose label has no
// type name of its own.
inline constexpr std::string_view kPathLabel = "PathBuf";
inline constexpr std::string_view kListLabel = "Vec";
inline constexpr std::string_view kArrayLabel = "array";
inline constexpr std::string_view kMapLabel = "HashMap";
inline constexpr std::string_view kUsizeLabel = "usize";

// std::size_t is std::uint64_t here, whose errors name "u64"; a field that is
// a word-size count converts with this to name "usize" (a record field table
// passes it to Field::convert).
std::expected<std::size_t, Error> usize_from_dynamic(const Value& value,
                                                     const ConversionOptions& options);
// The same for an optional count: Null is absent.
std::expected<std::optional<std::size_t>, Error> optional_usize_from_dynamic(
    const Value& value, const ConversionOptions& options);

// A double that is never NaN.
class NotNan {
 public:
  constexpr NotNan() = default;
  // Fails with a Message for NaN.
  static std::expected<NotNan, Error> make(double value);
  constexpr double value() const { return value_; }
  friend constexpr auto operator<=>(NotNan a, NotNan b) { return a.value_ <=> b.value_; }
  friend constexpr bool operator==(NotNan a, NotNan b) { return a.value_ == b.value_; }

 private:
  explicit constexpr NotNan(double value) : value_(value) {}
  double value_ = 0.0;
};

namespace detail {

template <class T>
inline constexpr bool is_dynamic_integer_v =
    std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
    !std::is_same_v<T, wchar_t> && !std::is_same_v<T, char8_t> &&
    !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t>;

// "u8", "u16", "u32", "u64", "i8", ..., "i64".
template <class T>
constexpr std::string_view integer_label() {
  constexpr bool s = std::is_signed_v<T>;
  switch (sizeof(T)) {
    case 1: return s ? "i8" : "u8";
    case 2: return s ? "i16" : "u16";
    case 4: return s ? "i32" : "u32";
    default: return s ? "i64" : "u64";
  }
}

std::expected<std::int64_t, Error> integer_in_range(const Value& value, std::int64_t min,
                                                    std::int64_t max, std::string_view label);
std::expected<std::uint64_t, Error> unsigned_in_range(const Value& value, std::uint64_t max,
                                                      std::string_view label);
// A count of seconds (U64, I64 or F64) as nanoseconds; negative, NaN and
// overflowing counts fail with a Message.
std::expected<std::chrono::nanoseconds, Error> seconds_from_dynamic(const Value& value);

// Converts the entries of `object` into `out` (anything with insert_or_assign).
template <class K, class V, class Map>
std::expected<void, Error> fill_map(const Object& object, const ConversionOptions& options,
                                    Map& out) {
  NestingGuard guard;
  if (guard.exceeded()) return std::unexpected(Error::nested_too_deeply());
  for (const auto& [key, value] : object) {
    auto k = FromDynamic<K>::from_dynamic(key, options);
    if (!k) return std::unexpected(std::move(k.error()));
    auto v = FromDynamic<V>::from_dynamic(value, options);
    if (!v) return std::unexpected(std::move(v.error()));
    out.insert_or_assign(std::move(*k), std::move(*v));
  }
  return {};
}

template <class T>
std::expected<std::vector<T>, Error> elements_from_array(const Array& array,
                                                         const ConversionOptions& options) {
  NestingGuard guard;
  if (guard.exceeded()) return std::unexpected(Error::nested_too_deeply());
  std::vector<T> out;
  out.reserve(array.inner.size());
  for (const Value& element : array.inner) {
    auto converted = FromDynamic<T>::from_dynamic(element, options);
    if (!converted) return std::unexpected(std::move(converted.error()));
    out.push_back(std::move(*converted));
  }
  return out;
}

}  // namespace detail

// ---- scalars ----------------------------------------------------------------

template <>
struct FromDynamic<bool> {
  static std::expected<bool, Error> from_dynamic(const Value& value, const ConversionOptions&);
};
template <>
struct ToDynamic<bool> {
  static Value to_dynamic(bool b) { return Value(b); }
};

template <>
struct FromDynamic<std::string> {
  static std::expected<std::string, Error> from_dynamic(const Value& value,
                                                        const ConversionOptions&);
};
template <>
struct ToDynamic<std::string> {
  static Value to_dynamic(const std::string& s) { return Value(s); }
};
template <>
struct ToDynamic<std::string_view> {
  static Value to_dynamic(std::string_view s) { return Value(s); }
};

// A single Unicode character given as a one-character text.
template <>
struct FromDynamic<char32_t> {
  static std::expected<char32_t, Error> from_dynamic(const Value& value,
                                                     const ConversionOptions&);
};
template <>
struct ToDynamic<char32_t> {
  static Value to_dynamic(char32_t c);
};

template <>
struct FromDynamic<std::filesystem::path> {
  static std::expected<std::filesystem::path, Error> from_dynamic(const Value& value,
                                                                  const ConversionOptions&);
};
template <>
struct ToDynamic<std::filesystem::path> {
  static Value to_dynamic(const std::filesystem::path& path) {
    return Value(utf8::replace_invalid(path.native()));
  }
};

// Accepts U64 and I64 within the target's range; never F64.
template <class T>
struct FromDynamic<T, std::enable_if_t<detail::is_dynamic_integer_v<T>>> {
  static std::expected<T, Error> from_dynamic(const Value& value, const ConversionOptions&) {
    if constexpr (std::is_signed_v<T>) {
      auto n = detail::integer_in_range(value, std::numeric_limits<T>::min(),
                                        std::numeric_limits<T>::max(),
                                        detail::integer_label<T>());
      if (!n) return std::unexpected(std::move(n.error()));
      return static_cast<T>(*n);
    } else {
      auto n = detail::unsigned_in_range(value, std::numeric_limits<T>::max(),
                                         detail::integer_label<T>());
      if (!n) return std::unexpected(std::move(n.error()));
      return static_cast<T>(*n);
    }
  }
};
template <class T>
struct ToDynamic<T, std::enable_if_t<detail::is_dynamic_integer_v<T>>> {
  static Value to_dynamic(T n) { return Value(n); }
};

template <>
struct FromDynamic<double> {
  static std::expected<double, Error> from_dynamic(const Value& value, const ConversionOptions&);
};
template <>
struct ToDynamic<double> {
  static Value to_dynamic(double d) { return Value(d); }
};

// Rounded to the nearest single; magnitudes beyond its range give infinity.
template <>
struct FromDynamic<float> {
  static std::expected<float, Error> from_dynamic(const Value& value, const ConversionOptions&);
};
template <>
struct ToDynamic<float> {
  static Value to_dynamic(float f) { return Value(static_cast<double>(f)); }
};

template <>
struct FromDynamic<NotNan> {
  static std::expected<NotNan, Error> from_dynamic(const Value& value, const ConversionOptions&);
};
template <>
struct ToDynamic<NotNan> {
  static Value to_dynamic(NotNan n) { return Value(n.value()); }
};

// A count of seconds, to nanosecond precision (then truncated to the
// duration's own unit).
template <class Rep, class Period>
struct FromDynamic<std::chrono::duration<Rep, Period>> {
  using D = std::chrono::duration<Rep, Period>;
  static std::expected<D, Error> from_dynamic(const Value& value, const ConversionOptions&) {
    auto nanos = detail::seconds_from_dynamic(value);
    if (!nanos) return std::unexpected(std::move(nanos.error()));
    if constexpr (std::is_floating_point_v<Rep>) {
      return std::chrono::duration_cast<D>(std::chrono::duration<double, std::nano>(*nanos));
    } else {
      if (std::chrono::duration_cast<std::chrono::duration<double, std::nano>>(D::max()) <
          std::chrono::duration<double, std::nano>(*nanos)) {
        return std::unexpected(Error::message("duration is too large"));
      }
      return std::chrono::duration_cast<D>(*nanos);
    }
  }
};
template <class Rep, class Period>
struct ToDynamic<std::chrono::duration<Rep, Period>> {
  static Value to_dynamic(const std::chrono::duration<Rep, Period>& d) {
    return Value(std::chrono::duration<double>(d).count());
  }
};

// Any value converts to a deep copy of itself.
template <>
struct FromDynamic<Value> {
  static std::expected<Value, Error> from_dynamic(const Value& value, const ConversionOptions&) {
    return value.clone();
  }
};
template <>
struct ToDynamic<Value> {
  static Value to_dynamic(const Value& value) { return value.clone(); }
};

// ---- collections --------------------------------------------------------------

// Null gives an absent value; anything else converts with T.
template <class T>
struct FromDynamic<std::optional<T>> {
  static std::expected<std::optional<T>, Error> from_dynamic(const Value& value,
                                                             const ConversionOptions& options) {
    if (value.is_null()) return std::optional<T>();
    auto inner = FromDynamic<T>::from_dynamic(value, options);
    if (!inner) return std::unexpected(std::move(inner.error()));
    return std::optional<T>(std::move(*inner));
  }
};
template <class T>
struct ToDynamic<std::optional<T>> {
  static Value to_dynamic(const std::optional<T>& o) {
    return o ? ToDynamic<T>::to_dynamic(*o) : Value();
  }
};

// An Array, element by element; an empty Object (an empty Lua table) is an
// empty list.
template <class T, class A>
struct FromDynamic<std::vector<T, A>> {
  static std::expected<std::vector<T, A>, Error> from_dynamic(const Value& value,
                                                              const ConversionOptions& options) {
    if (const Array* array = value.as_array()) {
      auto elements = detail::elements_from_array<T>(*array, options);
      if (!elements) return std::unexpected(std::move(elements.error()));
      if constexpr (std::is_same_v<A, std::allocator<T>>) {
        return std::move(*elements);
      } else {
        return std::vector<T, A>(std::make_move_iterator(elements->begin()),
                                 std::make_move_iterator(elements->end()));
      }
    }
    if (const Object* object = value.as_object(); object && object->empty()) {
      return std::vector<T, A>();
    }
    return std::unexpected(Error::no_conversion(value.variant_name(), kListLabel));
  }
};
template <class T, class A>
struct ToDynamic<std::vector<T, A>> {
  static Value to_dynamic(const std::vector<T, A>& list) {
    Array array;
    array.inner.reserve(list.size());
    for (const auto& element : list) array.inner.push_back(ToDynamic<T>::to_dynamic(element));
    return Value(std::move(array));
  }
};

// Only an Array, of exactly N elements (counted after converting them all).
template <class T, std::size_t N>
struct FromDynamic<std::array<T, N>> {
  static std::expected<std::array<T, N>, Error> from_dynamic(const Value& value,
                                                             const ConversionOptions& options) {
    const Array* array = value.as_array();
    if (!array) return std::unexpected(Error::no_conversion(value.variant_name(), kArrayLabel));
    auto elements = detail::elements_from_array<T>(*array, options);
    if (!elements) return std::unexpected(std::move(elements.error()));
    if (elements->size() != N) {
      return std::unexpected(Error::array_size_mismatch(elements->size(), N));
    }
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
      return std::array<T, N>{std::move((*elements)[I])...};
    }(std::make_index_sequence<N>());
  }
};
template <class T, std::size_t N>
struct ToDynamic<std::array<T, N>> {
  static Value to_dynamic(const std::array<T, N>& list) {
    Array array;
    array.inner.reserve(N);
    for (const auto& element : list) array.inner.push_back(ToDynamic<T>::to_dynamic(element));
    return Value(std::move(array));
  }
};

// Only an Object; entries in key order, a later key replacing an earlier one
// that converts to the same map key.
template <class K, class V, class C, class A>
struct FromDynamic<std::map<K, V, C, A>> {
  static std::expected<std::map<K, V, C, A>, Error> from_dynamic(
      const Value& value, const ConversionOptions& options) {
    const Object* object = value.as_object();
    if (!object) return std::unexpected(Error::no_conversion(value.variant_name(), kMapLabel));
    std::map<K, V, C, A> out;
    auto filled = detail::fill_map<K, V>(*object, options, out);
    if (!filled) return std::unexpected(std::move(filled.error()));
    return out;
  }
};
template <class K, class V, class H, class E, class A>
struct FromDynamic<std::unordered_map<K, V, H, E, A>> {
  static std::expected<std::unordered_map<K, V, H, E, A>, Error> from_dynamic(
      const Value& value, const ConversionOptions& options) {
    const Object* object = value.as_object();
    if (!object) return std::unexpected(Error::no_conversion(value.variant_name(), kMapLabel));
    std::unordered_map<K, V, H, E, A> out;
    out.reserve(object->size());
    auto filled = detail::fill_map<K, V>(*object, options, out);
    if (!filled) return std::unexpected(std::move(filled.error()));
    return out;
  }
};

namespace detail {
template <class K, class V, class Map>
Value map_to_dynamic(const Map& map) {
  Object object;
  for (const auto& [key, value] : map) {
    object.insert(ToDynamic<K>::to_dynamic(key), ToDynamic<V>::to_dynamic(value));
  }
  return Value(std::move(object));
}
}  // namespace detail

template <class K, class V, class C, class A>
struct ToDynamic<std::map<K, V, C, A>> {
  static Value to_dynamic(const std::map<K, V, C, A>& map) {
    return detail::map_to_dynamic<K, V>(map);
  }
};
template <class K, class V, class H, class E, class A>
struct ToDynamic<std::unordered_map<K, V, H, E, A>> {
  static Value to_dynamic(const std::unordered_map<K, V, H, E, A>& map) {
    return detail::map_to_dynamic<K, V>(map);
  }
};

}  // namespace dynamic_value
