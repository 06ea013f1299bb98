#pragma once

// One value of the process-wide tree behind corvane.GLOBAL: null, a boolean,
// a UTF-8 text, a 64-bit integer or float, or a container. A container is a
// reference-counted record that holds its own lock; copying a Value copies
// scalars and texts but only adds a handle to a container, so every copy of
// an array or object sees the same elements. Records are freed with their
// last handle, without recursion, whatever the depth of the tree below.
//
//   auto list = share_data::Value::array({share_data::Value::integer(1)});
//   {
//     std::lock_guard lock(list.as_array()->mutex);
//     list.as_array()->elements.push_back(share_data::Value::string("x"));
//   }

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "dynamic-value/value.h"
#include "errors/error.h"

namespace lua_api::share_data {

struct ArrayRecord;
struct ObjectRecord;

class Value {
 public:
  enum class Kind : std::uint8_t { Null, Bool, String, Array, Object, Integer, Number };

  Value() noexcept = default;
  Value(const Value&) = default;
  Value& operator=(const Value&) = default;
  // The source is left null.
  Value(Value&& other) noexcept : storage_(std::move(other.storage_)) { other.storage_ = {}; }
  Value& operator=(Value&& other) noexcept {
    if (this != &other) {
      storage_ = std::move(other.storage_);
      other.storage_ = {};
    }
    return *this;
  }
  ~Value() = default;

  static Value boolean(bool b) { return Value(Storage(b)); }
  static Value string(std::string text) { return Value(Storage(std::move(text))); }
  static Value integer(std::int64_t i) { return Value(Storage(i)); }
  static Value number(double d) { return Value(Storage(d)); }
  // Fresh containers, each with a record of its own.
  static Value array(std::vector<Value> elements = {});
  static Value object(std::map<std::string, Value, std::less<>> entries = {});

  Kind kind() const { return static_cast<Kind>(storage_.index()); }
  bool is_null() const { return kind() == Kind::Null; }

  const bool* as_bool() const { return std::get_if<bool>(&storage_); }
  const std::string* as_string() const { return std::get_if<std::string>(&storage_); }
  const std::int64_t* as_integer() const { return std::get_if<std::int64_t>(&storage_); }
  const double* as_number() const { return std::get_if<double>(&storage_); }
  // The record shared by every copy of this container, or null.
  ArrayRecord* as_array() const;
  ObjectRecord* as_object() const;

 private:
  using Storage = std::variant<std::monostate, bool, std::string, std::shared_ptr<ArrayRecord>,
                               std::shared_ptr<ObjectRecord>, std::int64_t, double>;
  explicit Value(Storage storage) : storage_(std::move(storage)) {}

  Storage storage_;
};

struct ArrayRecord {
  std::mutex mutex;
  std::vector<Value> elements;  // Lua index 1 is elements[0]

  ArrayRecord() = default;
  explicit ArrayRecord(std::vector<Value> e) : elements(std::move(e)) {}
  ~ArrayRecord();
};

struct ObjectRecord {
  std::mutex mutex;
  // std::string compares bytes as unsigned char: a prefix sorts first.
  std::map<std::string, Value, std::less<>> entries;

  ObjectRecord() = default;
  explicit ObjectRecord(std::map<std::string, Value, std::less<>> e) : entries(std::move(e)) {}
  ~ObjectRecord();
};

// A deep copy as a dynamic value, taken atomically: each container's lock is
// held while it and everything inside it are copied (parent before child).
// Integers become I64, floats F64, object keys String. More than
// dynamic_value::kMaxNestingDepth containers deep fails with
// "value nested deeper than 512 levels".
errors::Result<dynamic_value::Value> to_dynamic(const Value& value);

// A deep copy with records of its own, taken the same way, at most
// `max_depth` containers deep.
errors::Result<Value> deep_copy(const Value& value, std::size_t max_depth);

}  // namespace lua_api::share_data
