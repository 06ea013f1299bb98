#pragma once

// A value kept apart on the heap, so that a record can hold a value of a
// type that holds the record (an overlay's follow-up action inside the
// action that opens the overlay). Copies are deep and equality compares the
// values. A moved-from box may only be assigned to or destroyed.

#include <memory>
#include <utility>

#include "dynamic-value/convert.h"
#include "dynamic-value/debug-text.h"

namespace config {

template <class T>
class Boxed {
 public:
  Boxed() : ptr_(std::make_unique<T>()) {}
  Boxed(T value) : ptr_(std::make_unique<T>(std::move(value))) {}  // NOLINT: implicit
  Boxed(const Boxed& other) : ptr_(std::make_unique<T>(*other.ptr_)) {}
  Boxed(Boxed&&) noexcept = default;
  Boxed& operator=(const Boxed& other) {
    if (this != &other) ptr_ = std::make_unique<T>(*other.ptr_);
    return *this;
  }
  Boxed& operator=(Boxed&&) noexcept = default;
  ~Boxed() = default;

  const T& operator*() const { return *ptr_; }
  T& operator*() { return *ptr_; }
  const T* operator->() const { return ptr_.get(); }
  T* operator->() { return ptr_.get(); }

  friend bool operator==(const Boxed& a, const Boxed& b) { return *a.ptr_ == *b.ptr_; }

 private:
  std::unique_ptr<T> ptr_;
};

}  // namespace config

template <class T>
struct dynamic_value::FromDynamic<config::Boxed<T>> {
  static std::expected<config::Boxed<T>, Error> from_dynamic(const Value& value,
                                                             const ConversionOptions& options) {
    auto inner = FromDynamic<T>::from_dynamic(value, options);
    if (!inner) return std::unexpected(std::move(inner.error()));
    return config::Boxed<T>(std::move(*inner));
  }
};
template <class T>
struct dynamic_value::ToDynamic<config::Boxed<T>> {
  static Value to_dynamic(const config::Boxed<T>& boxed) {
    return ToDynamic<T>::to_dynamic(*boxed);
  }
};
template <class T>
struct dynamic_value::DebugText<config::Boxed<T>> {
  static void write(DebugWriter& writer, const config::Boxed<T>& boxed) { writer.value(*boxed); }
};
