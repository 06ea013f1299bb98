// Shared values: container records, their destruction without recursion,
// and the deep copy into a dynamic value or a new shared tree.

#include "lua-api/share-data/shared-value.h"

#include <utility>

namespace lua_api::share_data {

namespace {

// The values still to be destroyed by the outermost record destructor of this
// thread; null while no record is being destroyed.
thread_local std::vector<Value>* pending_disposal = nullptr;

// Destroys `children` one at a time from a work list: a child that held the
// last handle of a record destroys that record, whose destructor lands here
// again and only adds its own children to the list.
void dispose(std::vector<Value>& children) {
  if (pending_disposal != nullptr) {
    for (Value& child : children) {
      if (child.as_array() != nullptr || child.as_object() != nullptr) {
        pending_disposal->push_back(std::move(child));
      }
    }
    return;
  }
  std::vector<Value> work = std::move(children);
  pending_disposal = &work;
  while (!work.empty()) {
    Value last = std::move(work.back());
    work.pop_back();
  }
  pending_disposal = nullptr;
}

// A deep copy into whatever `Out` the builder makes. Each container's
// children are taken under its lock and copied after it is released, so a
// thread holds one container lock at a time however deep the tree is; each
// container is copied as it stood at one moment.
template <class Builder>
class DeepCopy {
 public:
  using Out = typename Builder::Out;

  explicit DeepCopy(std::size_t max_depth) : max_depth_(max_depth) {}

  errors::Result<Out> copy(const Value& value) {
    ArrayRecord* array = value.as_array();
    ObjectRecord* object = value.as_object();
    if (array == nullptr && object == nullptr) return Builder::scalar(value);
    if (depth_ >= max_depth_) {
      return errors::fail(std::string(dynamic_value::kNestedTooDeeplyText));
    }
    ++depth_;
    auto copied = array != nullptr ? copy_array(*array) : copy_object(*object);
    --depth_;
    return copied;
  }

 private:
  errors::Result<Out> copy_array(ArrayRecord& record) {
    std::vector<Value> children;
    {
      std::lock_guard lock(record.mutex);
      children = record.elements;
    }
    std::vector<Out> elements;
    elements.reserve(children.size());
    for (const Value& element : children) {
      auto copied = copy(element);
      if (!copied) return copied;
      elements.push_back(std::move(*copied));
    }
    return Builder::array(std::move(elements));
  }

  errors::Result<Out> copy_object(ObjectRecord& record) {
    std::vector<std::pair<std::string, Value>> children;
    {
      std::lock_guard lock(record.mutex);
      children.assign(record.entries.begin(), record.entries.end());
    }
    typename Builder::Entries entries;
    for (const auto& [key, entry] : children) {
      auto copied = copy(entry);
      if (!copied) return copied;
      Builder::add(entries, key, std::move(*copied));
    }
    return Builder::object(std::move(entries));
  }

  std::size_t max_depth_;
  std::size_t depth_ = 0;
};

struct DynamicBuilder {
  using Out = dynamic_value::Value;
  using Entries = dynamic_value::Object;

  static Out scalar(const Value& value) {
    switch (value.kind()) {
      case Value::Kind::Bool:
        return Out(*value.as_bool());
      case Value::Kind::String:
        return Out(*value.as_string());
      case Value::Kind::Integer:
        return Out(*value.as_integer());
      case Value::Kind::Number:
        return Out(*value.as_number());
      default:
        return Out();
    }
  }
  static Out array(std::vector<Out> elements) { return Out(dynamic_value::Array{std::move(elements)}); }
  static void add(Entries& entries, const std::string& key, Out entry) {
    entries.insert(Out(key), std::move(entry));
  }
  static Out object(Entries entries) { return Out(std::move(entries)); }
};

struct SharedBuilder {
  using Out = Value;
  using Entries = std::map<std::string, Value, std::less<>>;

  static Out scalar(const Value& value) { return value; }
  static Out array(std::vector<Out> elements) { return Value::array(std::move(elements)); }
  static void add(Entries& entries, const std::string& key, Out entry) {
    entries.emplace(key, std::move(entry));
  }
  static Out object(Entries entries) { return Value::object(std::move(entries)); }
};

}  // namespace

Value Value::array(std::vector<Value> elements) {
  return Value(Storage(std::make_shared<ArrayRecord>(std::move(elements))));
}

Value Value::object(std::map<std::string, Value, std::less<>> entries) {
  return Value(Storage(std::make_shared<ObjectRecord>(std::move(entries))));
}

ArrayRecord* Value::as_array() const {
  const auto* handle = std::get_if<std::shared_ptr<ArrayRecord>>(&storage_);
  return handle != nullptr ? handle->get() : nullptr;
}

ObjectRecord* Value::as_object() const {
  const auto* handle = std::get_if<std::shared_ptr<ObjectRecord>>(&storage_);
  return handle != nullptr ? handle->get() : nullptr;
}

ArrayRecord::~ArrayRecord() { dispose(elements); }

ObjectRecord::~ObjectRecord() {
  std::vector<Value> children;
  children.reserve(entries.size());
  for (auto& [key, entry] : entries) children.push_back(std::move(entry));
  dispose(children);
}

errors::Result<dynamic_value::Value> to_dynamic(const Value& value) {
  return DeepCopy<DynamicBuilder>(dynamic_value::kMaxNestingDepth).copy(value);
}

errors::Result<Value> deep_copy(const Value& value, std::size_t max_depth) {
  return DeepCopy<SharedBuilder>(max_depth).copy(value);
}

}  // namespace lua_api::share_data
