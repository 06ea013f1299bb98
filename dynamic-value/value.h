#pragma once

// The untyped value tree through which every configuration value travels:
// Lua tables become `Value`s, typed records are built from them and turned
// back into them. A `Value` owns its whole subtree (no sharing, no cycles);
// copying is always deep and destruction never recurses on the call stack.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

namespace dynamic_value {

class Value;

// Nesting limit for every recursive walk over values (conversions, printers,
// the Lua bridge). Deeper input fails with kNestedTooDeeplyText.
inline constexpr std::size_t kMaxNestingDepth = 512;
inline constexpr std::string_view kNestedTooDeeplyText = "value nested deeper than 512 levels";

// The total order of values. Containers compare by the address of the value
// object that holds them, so this also accepts a bare text standing for a
// `String` value (heterogeneous lookup in objects).
struct ValueLess {
  using is_transparent = void;
  bool operator()(const Value& a, const Value& b) const;
  bool operator()(const Value& a, std::string_view b) const;
  bool operator()(std::string_view a, const Value& b) const;
};

struct Array {
  std::vector<Value> inner;
};

// An ordered map from values to values; iteration runs in ascending key order.
// Inserting an existing key replaces its value. A container key is equal only
// to itself, so every inserted container key makes a new entry.
class Object {
 public:
  using Map = std::map<Value, Value, ValueLess>;
  using iterator = Map::iterator;
  using const_iterator = Map::const_iterator;
  using value_type = Map::value_type;

  Object();
  Object(std::initializer_list<std::pair<Value, Value>> entries);
  Object(const Object& other);
  Object(Object&& other) noexcept;
  Object& operator=(const Object& other);
  Object& operator=(Object&& other) noexcept;
  ~Object();

  std::size_t size() const { return map_.size(); }
  bool empty() const { return map_.empty(); }

  iterator begin() { return map_.begin(); }
  iterator end() { return map_.end(); }
  const_iterator begin() const { return map_.begin(); }
  const_iterator end() const { return map_.end(); }

  iterator find(const Value& key);
  const_iterator find(const Value& key) const;
  bool contains(const Value& key) const;

  // The value stored under the `String` key with exactly these bytes; keys of
  // other variants are never matched.
  const Value* get_by_str(std::string_view key) const;
  Value* get_by_str(std::string_view key);

  // Inserts or replaces; returns the stored value.
  Value& insert(Value key, Value value);
  // Removes the entry; returns whether there was one.
  bool erase(const Value& key);
  void clear();

  // The debug forms of the Object as a value.
  std::string debug_string() const;
  std::string pretty_string() const;

 private:
  friend class Value;
  // Moves every non-empty container key and value onto `work`, emptying the map.
  void drain_into(std::vector<Value>& work);

  Map map_;
};

class Value {
 public:
  // Variant numbers are part of the order of values; do not reorder.
  enum class Kind : std::uint8_t { Null = 0, Bool, String, Array, Object, U64, I64, F64 };

  Value() noexcept = default;
  Value(bool b) : storage_(b) {}
  Value(std::string s) : storage_(std::move(s)) {}
  Value(std::string_view s) : storage_(std::string(s)) {}
  Value(const char* s) : storage_(std::string(s)) {}
  Value(Array a) : storage_(std::move(a)) {}
  Value(Object o) : storage_(std::move(o)) {}
  Value(double d) : storage_(d) {}
  // Signed integers become I64, unsigned ones U64.
  template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool> && !std::is_same_v<I, char> &&
             !std::is_same_v<I, char8_t> && !std::is_same_v<I, char16_t> &&
             !std::is_same_v<I, char32_t> && !std::is_same_v<I, wchar_t>)
  Value(I i) {
    if constexpr (std::is_signed_v<I>) {
      storage_ = static_cast<std::int64_t>(i);
    } else {
      storage_ = static_cast<std::uint64_t>(i);
    }
  }

  // Deep copies.
  Value(const Value& other);
  Value& operator=(const Value& other);
  // The source is left `Null`.
  Value(Value&& other) noexcept;
  Value& operator=(Value&& other) noexcept;
  // Iterative: any nesting depth is destroyed in constant stack depth.
  ~Value();

  Kind kind() const { return static_cast<Kind>(storage_.index()); }
  // "Null", "Bool", "String", "Array", "Object", "U64", "I64", "F64".
  std::string_view variant_name() const;
  static std::string_view variant_name(Kind kind);

  bool is_null() const { return kind() == Kind::Null; }
  bool is_container() const { return kind() == Kind::Array || kind() == Kind::Object; }

  const bool* as_bool() const { return std::get_if<bool>(&storage_); }
  bool* as_bool() { return std::get_if<bool>(&storage_); }
  const std::string* as_string() const { return std::get_if<std::string>(&storage_); }
  std::string* as_string() { return std::get_if<std::string>(&storage_); }
  const Array* as_array() const { return std::get_if<Array>(&storage_); }
  Array* as_array() { return std::get_if<Array>(&storage_); }
  const Object* as_object() const { return std::get_if<Object>(&storage_); }
  Object* as_object() { return std::get_if<Object>(&storage_); }
  const std::uint64_t* as_u64() const { return std::get_if<std::uint64_t>(&storage_); }
  std::uint64_t* as_u64() { return std::get_if<std::uint64_t>(&storage_); }
  const std::int64_t* as_i64() const { return std::get_if<std::int64_t>(&storage_); }
  std::int64_t* as_i64() { return std::get_if<std::int64_t>(&storage_); }
  const double* as_f64() const { return std::get_if<double>(&storage_); }
  double* as_f64() { return std::get_if<double>(&storage_); }

  // Deep copy, built without recursion (except through keys that are
  // themselves containers holding container keys).
  Value clone() const;

  // Whether the tree nests more than `limit` containers deep (iterative).
  bool nested_deeper_than(std::size_t limit) const;

  // Compact debug form: nil, true, "text", 1.0, Array { inner: [..] }, {k: v}.
  // A subtree nested deeper than kMaxNestingDepth prints as
  // "<value nested deeper than 512 levels>".
  std::string debug_string() const;
  // Pretty debug form: one entry per line, four spaces per level.
  std::string pretty_string() const;

  // The total order: variant number first, then the payload; containers by
  // identity; NaN above every number and equal to NaN; -0.0 == 0.0.
  friend std::weak_ordering operator<=>(const Value& a, const Value& b);
  friend bool operator==(const Value& a, const Value& b) { return (a <=> b) == 0; }

 private:
  using Storage = std::variant<std::monostate, bool, std::string, Array, Object, std::uint64_t,
                               std::int64_t, double>;
  void drop_tree() noexcept;

  Storage storage_;
};

// Shortest decimal text that reads back to `d`, always with a fractional part
// (1.0, 0.5); exponent form from 1e16 up and for non-zero magnitudes below
// 1e-4 (1e16, 1.5e-5); NaN, inf, -inf.
std::string format_f64(double d);

namespace detail {
// The pretty form of `object`, or nothing when it is longer than `max_bytes`
// (rendering stops as soon as that is known).
std::optional<std::string> pretty_string_within(const Object& object, std::size_t max_bytes);
}  // namespace detail

// Structural equality (containers by content, F64 by the total order), for
// tests and change detection; iterative.
bool same_content(const Value& a, const Value& b);

}  // namespace dynamic_value

template <>
struct fmt::formatter<dynamic_value::Value> : fmt::formatter<std::string_view> {
  auto format(const dynamic_value::Value& value, fmt::format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(value.debug_string(), ctx);
  }
};
