#include "dynamic-value/value.h"

#include <cmath>
#include <cstring>

namespace dynamic_value {

namespace {

std::weak_ordering compare_f64(double a, double b) {
  const bool a_nan = std::isnan(a);
  const bool b_nan = std::isnan(b);
  if (a_nan || b_nan) {
    if (a_nan && b_nan) return std::weak_ordering::equivalent;
    return a_nan ? std::weak_ordering::greater : std::weak_ordering::less;
  }
  if (a < b) return std::weak_ordering::less;
  if (b < a) return std::weak_ordering::greater;
  return std::weak_ordering::equivalent;  // includes -0.0 == 0.0
}

std::weak_ordering compare_bytes(std::string_view a, std::string_view b) {
  // string_view compares as unsigned bytes (char_traits<char>::compare uses memcmp).
  const int c = a.compare(b);
  if (c < 0) return std::weak_ordering::less;
  if (c > 0) return std::weak_ordering::greater;
  return std::weak_ordering::equivalent;
}

template <class T>
std::weak_ordering compare_plain(const T& a, const T& b) {
  if (a < b) return std::weak_ordering::less;
  if (b < a) return std::weak_ordering::greater;
  return std::weak_ordering::equivalent;
}

}  // namespace

// ---- order ------------------------------------------------------------------

std::weak_ordering operator<=>(const Value& a, const Value& b) {
  if (a.kind() != b.kind()) {
    return compare_plain(static_cast<int>(a.kind()), static_cast<int>(b.kind()));
  }
  switch (a.kind()) {
    case Value::Kind::Null:
      return std::weak_ordering::equivalent;
    case Value::Kind::Bool:
      return compare_plain(*a.as_bool(), *b.as_bool());
    case Value::Kind::String:
      return compare_bytes(*a.as_string(), *b.as_string());
    case Value::Kind::Array:
    case Value::Kind::Object:
      // Containers by identity: the address of the value object holding them.
      return compare_plain(reinterpret_cast<std::uintptr_t>(&a),
                           reinterpret_cast<std::uintptr_t>(&b));
    case Value::Kind::U64:
      return compare_plain(*a.as_u64(), *b.as_u64());
    case Value::Kind::I64:
      return compare_plain(*a.as_i64(), *b.as_i64());
    case Value::Kind::F64:
      return compare_f64(*a.as_f64(), *b.as_f64());
  }
  return std::weak_ordering::equivalent;
}

bool ValueLess::operator()(const Value& a, const Value& b) const { return (a <=> b) < 0; }

bool ValueLess::operator()(const Value& a, std::string_view b) const {
  if (a.kind() != Value::Kind::String) return a.kind() < Value::Kind::String;
  return compare_bytes(*a.as_string(), b) < 0;
}

bool ValueLess::operator()(std::string_view a, const Value& b) const {
  if (b.kind() != Value::Kind::String) return Value::Kind::String < b.kind();
  return compare_bytes(a, *b.as_string()) < 0;
}

// ---- Value --------------------------------------------------------------------

std::string_view Value::variant_name(Kind kind) {
  switch (kind) {
    case Kind::Null: return "Null";
    case Kind::Bool: return "Bool";
    case Kind::String: return "String";
    case Kind::Array: return "Array";
    case Kind::Object: return "Object";
    case Kind::U64: return "U64";
    case Kind::I64: return "I64";
    case Kind::F64: return "F64";
  }
  return "Null";
}

std::string_view Value::variant_name() const { return variant_name(kind()); }

Value::Value(const Value& other) : Value(other.clone()) {}

Value& Value::operator=(const Value& other) {
  if (this != &other) {
    // Clone first: `other` may live inside the tree being replaced.
    Value copy = other.clone();
    *this = std::move(copy);
  }
  return *this;
}

Value::Value(Value&& other) noexcept : storage_(std::move(other.storage_)) {
  other.storage_.emplace<std::monostate>();
}

Value& Value::operator=(Value&& other) noexcept {
  if (this != &other) {
    // Detach the old tree first: `other` may live inside it, and moving a
    // container keeps its elements where they are.
    Value old(std::move(*this));
    storage_ = std::move(other.storage_);
    other.storage_.emplace<std::monostate>();
  }
  return *this;
}

namespace {
bool holds_nonempty_container(const Value& v) {
  if (const Array* a = v.as_array()) return !a->inner.empty();
  if (const Object* o = v.as_object()) return !o->empty();
  return false;
}
}  // namespace

Value::~Value() {
  if (holds_nonempty_container(*this)) drop_tree();
}

void Value::drop_tree() noexcept {
  // Children are moved onto a work list before their container is freed, so
  // every container dies empty and no destructor recurses.
  std::vector<Value> work;
  work.push_back(std::move(*this));
  while (!work.empty()) {
    Value current = std::move(work.back());
    work.pop_back();
    if (Array* array = current.as_array()) {
      for (Value& element : array->inner) {
        if (holds_nonempty_container(element)) work.push_back(std::move(element));
      }
      // What is left are scalars and empty containers; freeing them here
      // leaves `current` empty, so its own destructor does no work.
      array->inner.clear();
    } else if (Object* object = current.as_object()) {
      object->drain_into(work);
    }
  }
}

Value Value::clone() const {
  Value result;
  if (!is_container()) {
    result.storage_ = storage_;
    return result;
  }
  // Pairs of (source, destination); destinations are slots that already sit
  // in their final place in the new tree, so their addresses stay valid.
  std::vector<std::pair<const Value*, Value*>> work;
  work.emplace_back(this, &result);
  while (!work.empty()) {
    auto [source, dest] = work.back();
    work.pop_back();
    if (const Array* array = source->as_array()) {
      Array copy;
      copy.inner.resize(array->inner.size());
      dest->storage_ = std::move(copy);
      auto& inner = std::get<Array>(dest->storage_).inner;
      for (std::size_t i = 0; i < inner.size(); ++i) work.emplace_back(&array->inner[i], &inner[i]);
    } else if (const Object* object = source->as_object()) {
      dest->storage_ = Object();
      Object& copy = std::get<Object>(dest->storage_);
      for (const auto& [key, value] : *object) {
        // Scalar keys arrive in ascending order, so the end is the right hint.
        Value& slot = key.is_container()
                          ? copy.insert(key.clone(), Value())
                          : copy.map_.emplace_hint(copy.map_.end(), key.clone(), Value())->second;
        work.emplace_back(&value, &slot);
      }
    } else {
      dest->storage_ = source->storage_;
    }
  }
  return result;
}

bool Value::nested_deeper_than(std::size_t limit) const {
  std::vector<std::pair<const Value*, std::size_t>> work;
  work.emplace_back(this, 0);
  while (!work.empty()) {
    auto [value, depth] = work.back();
    work.pop_back();
    if (!value->is_container()) continue;
    const std::size_t inner = depth + 1;
    if (inner > limit) return true;
    if (const Array* array = value->as_array()) {
      for (const Value& element : array->inner) work.emplace_back(&element, inner);
    } else {
      for (const auto& [key, v] : *value->as_object()) {
        work.emplace_back(&key, inner);
        work.emplace_back(&v, inner);
      }
    }
  }
  return false;
}

bool same_content(const Value& a, const Value& b) {
  std::vector<std::pair<const Value*, const Value*>> work;
  work.emplace_back(&a, &b);
  while (!work.empty()) {
    auto [x, y] = work.back();
    work.pop_back();
    if (x->kind() != y->kind()) return false;
    if (const Array* ax = x->as_array()) {
      const Array* ay = y->as_array();
      if (ax->inner.size() != ay->inner.size()) return false;
      for (std::size_t i = 0; i < ax->inner.size(); ++i) {
        work.emplace_back(&ax->inner[i], &ay->inner[i]);
      }
    } else if (const Object* ox = x->as_object()) {
      const Object* oy = y->as_object();
      if (ox->size() != oy->size()) return false;
      auto ix = ox->begin();
      auto iy = oy->begin();
      for (; ix != ox->end(); ++ix, ++iy) {
        work.emplace_back(&ix->first, &iy->first);
        work.emplace_back(&ix->second, &iy->second);
      }
    } else if (*x != *y) {
      return false;
    }
  }
  return true;
}

// ---- Object -------------------------------------------------------------------

Object::Object() = default;

Object::Object(std::initializer_list<std::pair<Value, Value>> entries) {
  for (const auto& [key, value] : entries) insert(key.clone(), value.clone());
}

// Entries are re-inserted rather than copied node by node: copied container
// keys get new addresses and hence a new place in the order.
Object::Object(const Object& other) {
  for (const auto& [key, value] : other) insert(key.clone(), value.clone());
}

Object::Object(Object&& other) noexcept = default;

Object& Object::operator=(const Object& other) {
  if (this != &other) {
    Object copy(other);
    *this = std::move(copy);
  }
  return *this;
}

Object& Object::operator=(Object&& other) noexcept {
  if (this != &other) {
    Object old(std::move(*this));
    map_ = std::move(other.map_);
    other.map_.clear();
  }
  return *this;
}

Object::~Object() {
  // Keys and values are Values, each destroyed iteratively on its own.
}

Object::iterator Object::find(const Value& key) { return map_.find(key); }
Object::const_iterator Object::find(const Value& key) const { return map_.find(key); }

const Value* Object::get_by_str(std::string_view key) const {
  auto it = map_.find(key);
  return it == map_.end() ? nullptr : &it->second;
}

Value* Object::get_by_str(std::string_view key) {
  auto it = map_.find(key);
  return it == map_.end() ? nullptr : &it->second;
}

Value& Object::insert(Value key, Value value) {
  if (key.is_container()) {
    // Ordered by the address of the key inside its node, which only exists
    // once the node is built; a new container is never equal to a stored one.
    return map_.emplace(std::move(key), std::move(value)).first->second;
  }
  auto it = map_.lower_bound(key);
  if (it != map_.end() && !ValueLess()(key, it->first)) {
    it->second = std::move(value);
    return it->second;
  }
  return map_.emplace_hint(it, std::move(key), std::move(value))->second;
}

bool Object::contains(const Value& key) const { return map_.find(key) != map_.end(); }

bool Object::erase(const Value& key) { return map_.erase(key) > 0; }

void Object::clear() {
  Object old(std::move(*this));
}

void Object::drain_into(std::vector<Value>& work) {
  while (!map_.empty()) {
    auto node = map_.extract(map_.begin());
    if (holds_nonempty_container(node.key())) work.push_back(std::move(node.key()));
    if (holds_nonempty_container(node.mapped())) work.push_back(std::move(node.mapped()));
  }
}

}  // namespace dynamic_value
