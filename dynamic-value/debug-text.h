#pragma once

// The debug text of typed values, in a plain form on one line and a pretty
// form with one element per line:
//
//   plain:  Padding { left: Cells(1.0), font: Some("mono"), tags: ["a", "b"] }
//   pretty: Padding {
//               left: Cells(
//                   1.0,
//               ),
//               ...
//           }
//
// Records are "Name { key: value, ... }", values with unnamed parts
// "Name(a, b)", unit variants their name, texts quoted, lists "[..]", maps
// "{k: v}", optional values "None" / "Some(..)". Records declared with a
// field table (record-schema.h) and named enumerations print by themselves;
// other types give themselves `void debug(DebugWriter&) const`.

#include <array>
#include <chrono>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "dynamic-value/convert.h"
#include "dynamic-value/enumeration.h"
#include "dynamic-value/number-text.h"
#include "dynamic-value/value.h"

namespace dynamic_value {

class DebugWriter;

template <class T>
concept HasMemberDebug = requires(const T& t, DebugWriter& writer) {
  t.debug(writer);
};

template <class T, class = void>
struct DebugText {
  static void write(DebugWriter& writer, const T& value) {
    static_assert(HasMemberDebug<T>,
                  "no debug text: specialise dynamic_value::DebugText<T> or give T a member "
                  "void debug(DebugWriter&) const");
    value.debug(writer);
  }
};

class DebugWriter {
 public:
  enum class Form : std::uint8_t { Plain, Pretty };

  explicit DebugWriter(Form form = Form::Plain) : pretty_(form == Form::Pretty) {}

  bool pretty() const { return pretty_; }

  // Text at the current position (a name, a number).
  void text(std::string_view s) { out_ += s; }
  void quoted(std::string_view s) { append_quoted(out_, s); }
  // Text of several lines (another printer's pretty form): its later lines
  // are indented to the current level.
  void block(std::string_view s);

  // Structures: open one, call item() before each of its elements, close it.
  void open_record(std::string_view name);  // Name { a: 1 }; Name alone when empty
  void open_tuple(std::string_view name);   // Name(1, 2); Name alone when empty
  void open_list();                         // [1, 2]
  void open_map();                          // {k: v}
  void item();
  void close();

  template <class T>
  void value(const T& v) {
    DebugText<T>::write(*this, v);
  }
  // One "key: value" entry of a record.
  template <class T>
  void field(std::string_view key, const T& v) {
    item();
    text(key);
    text(": ");
    value(v);
  }
  // A whole value with unnamed parts: Name(a, b).
  template <class... Ts>
  void tuple(std::string_view name, const Ts&... parts) {
    open_tuple(name);
    ((item(), value(parts)), ...);
    close();
  }

  std::string take() { return std::move(out_); }

 private:
  enum class Shape : std::uint8_t { Record, Tuple, List, Map };
  struct Level {
    Shape shape;
    std::size_t items = 0;
  };

  void open(Shape shape);
  void newline(std::size_t depth);

  std::vector<Level> levels_;
  std::string out_;
  bool pretty_;
};

template <class T>
std::string debug_text(const T& value) {
  DebugWriter writer(DebugWriter::Form::Plain);
  writer.value(value);
  return writer.take();
}

template <class T>
std::string pretty_debug_text(const T& value) {
  DebugWriter writer(DebugWriter::Form::Pretty);
  writer.value(value);
  return writer.take();
}

// ---- the built-in kinds ---------------------------------------------------------

template <>
struct DebugText<bool> {
  static void write(DebugWriter& w, bool b) { w.text(b ? "true" : "false"); }
};

template <class T>
struct DebugText<T, std::enable_if_t<detail::is_dynamic_integer_v<T>>> {
  static void write(DebugWriter& w, T n) { w.text(std::to_string(n)); }
};

template <>
struct DebugText<double> {
  static void write(DebugWriter& w, double d) { w.text(format_f64(d)); }
};
template <>
struct DebugText<float> {
  static void write(DebugWriter& w, float f) { w.text(format_f32(f)); }
};
template <>
struct DebugText<NotNan> {
  static void write(DebugWriter& w, NotNan n) { w.text(format_f64(n.value())); }
};

// A duration in its largest fitting unit with the remainder as a fraction:
// "60s", "2.5s", "1.5ms", "0ns".
std::string duration_debug_text(std::chrono::nanoseconds duration);

template <class Rep, class Period>
struct DebugText<std::chrono::duration<Rep, Period>> {
  static void write(DebugWriter& w, const std::chrono::duration<Rep, Period>& d) {
    w.text(duration_debug_text(std::chrono::duration_cast<std::chrono::nanoseconds>(d)));
  }
};

template <>
struct DebugText<std::string> {
  static void write(DebugWriter& w, const std::string& s) { w.quoted(s); }
};
template <>
struct DebugText<std::string_view> {
  static void write(DebugWriter& w, std::string_view s) { w.quoted(s); }
};
template <>
struct DebugText<std::filesystem::path> {
  static void write(DebugWriter& w, const std::filesystem::path& p) { w.quoted(p.native()); }
};

template <>
struct DebugText<Value> {
  static void write(DebugWriter& w, const Value& v) {
    if (w.pretty()) {
      w.block(v.pretty_string());
    } else {
      w.text(v.debug_string());
    }
  }
};

template <class E>
struct DebugText<E, std::enable_if_t<NamedEnum<E>>> {
  static void write(DebugWriter& w, E e) { w.text(enum_name(e)); }
};

template <class T>
struct DebugText<std::optional<T>> {
  static void write(DebugWriter& w, const std::optional<T>& o) {
    if (!o) {
      w.text("None");
      return;
    }
    w.tuple("Some", *o);
  }
};

namespace detail {
template <class Range>
void write_debug_list(DebugWriter& w, const Range& range) {
  w.open_list();
  for (const auto& element : range) {
    w.item();
    w.value(element);
  }
  w.close();
}

template <class Map>
void write_debug_map(DebugWriter& w, const Map& map) {
  w.open_map();
  for (const auto& [key, value] : map) {
    w.item();
    w.value(key);
    w.text(": ");
    w.value(value);
  }
  w.close();
}
}  // namespace detail

template <class T, class A>
struct DebugText<std::vector<T, A>> {
  static void write(DebugWriter& w, const std::vector<T, A>& list) {
    detail::write_debug_list(w, list);
  }
};
template <class T, std::size_t N>
struct DebugText<std::array<T, N>> {
  static void write(DebugWriter& w, const std::array<T, N>& list) {
    detail::write_debug_list(w, list);
  }
};
template <class K, class V, class C, class A>
struct DebugText<std::map<K, V, C, A>> {
  static void write(DebugWriter& w, const std::map<K, V, C, A>& map) {
    detail::write_debug_map(w, map);
  }
};
template <class K, class V, class H, class E, class A>
struct DebugText<std::unordered_map<K, V, H, E, A>> {
  static void write(DebugWriter& w, const std::unordered_map<K, V, H, E, A>& map) {
    detail::write_debug_map(w, map);
  }
};

}  // namespace dynamic_value
