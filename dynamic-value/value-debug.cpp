// The compact and pretty debug forms of values, used inside error messages.

#include <string>

#include "dynamic-value/number-text.h"
#include "dynamic-value/value.h"

namespace dynamic_value {

namespace {

constexpr std::string_view kTooDeepMarker = "<value nested deeper than 512 levels>";

class Printer {
 public:
  explicit Printer(bool pretty, std::size_t limit = std::string::npos)
      : pretty_(pretty), limit_(limit) {}

  bool over_limit() const { return out.size() > limit_; }

  void write(const Value& v, std::size_t indent, std::size_t depth) {
    if (over_limit()) return;
    switch (v.kind()) {
      case Value::Kind::Null: out += "nil"; return;
      case Value::Kind::Bool: out += *v.as_bool() ? "true" : "false"; return;
      case Value::Kind::String: append_quoted(out, *v.as_string()); return;
      case Value::Kind::U64: out += std::to_string(*v.as_u64()); return;
      case Value::Kind::I64: out += std::to_string(*v.as_i64()); return;
      case Value::Kind::F64: out += format_f64(*v.as_f64()); return;
      case Value::Kind::Array:
      case Value::Kind::Object: break;
    }
    if (depth + 1 > kMaxNestingDepth) {
      out += kTooDeepMarker;
      return;
    }
    if (const Array* array = v.as_array()) {
      write_array(*array, indent, depth + 1);
    } else {
      write_object(*v.as_object(), indent, depth + 1);
    }
  }

  std::string out;

  void write_container(const Object& object, std::size_t indent, std::size_t depth) {
    if (depth + 1 > kMaxNestingDepth) {
      out += kTooDeepMarker;
      return;
    }
    write_object(object, indent, depth + 1);
  }

 private:
  void newline(std::size_t indent) {
    out += '\n';
    out.append(indent, ' ');
  }

  void write_array(const Array& array, std::size_t indent, std::size_t depth) {
    if (!pretty_) {
      out += "Array { inner: [";
      bool first = true;
      for (const Value& element : array.inner) {
        if (!first) out += ", ";
        first = false;
        write(element, 0, depth);
      }
      out += "] }";
      return;
    }
    out += "Array {";
    newline(indent + 4);
    out += "inner: [";
    if (!array.inner.empty()) {
      for (const Value& element : array.inner) {
        if (over_limit()) return;
        newline(indent + 8);
        write(element, indent + 8, depth);
        out += ',';
      }
      newline(indent + 4);
    }
    out += "],";
    newline(indent);
    out += '}';
  }

  void write_object(const Object& object, std::size_t indent, std::size_t depth) {
    out += '{';
    bool first = true;
    for (const auto& [key, value] : object) {
      if (over_limit()) return;
      if (pretty_) {
        newline(indent + 4);
      } else if (!first) {
        out += ", ";
      }
      first = false;
      write(key, indent + 4, depth);
      out += ": ";
      write(value, indent + 4, depth);
      if (pretty_) out += ',';
    }
    if (pretty_ && !object.empty()) newline(indent);
    out += '}';
  }

  bool pretty_;
  std::size_t limit_;
};

}  // namespace

std::string Value::debug_string() const {
  Printer printer(false);
  printer.write(*this, 0, 0);
  return std::move(printer.out);
}

std::string Value::pretty_string() const {
  Printer printer(true);
  printer.write(*this, 0, 0);
  return std::move(printer.out);
}

std::string Object::debug_string() const {
  Printer printer(false);
  printer.write_container(*this, 0, 0);
  return std::move(printer.out);
}

std::string Object::pretty_string() const {
  Printer printer(true);
  printer.write_container(*this, 0, 0);
  return std::move(printer.out);
}

std::optional<std::string> detail::pretty_string_within(const Object& object,
                                                        std::size_t max_bytes) {
  Printer printer(true, max_bytes);
  printer.write_container(object, 0, 0);
  if (printer.over_limit()) return std::nullopt;
  return std::move(printer.out);
}

}  // namespace dynamic_value
