// Pairs still to compare are kept on a stack of our own.

#include "dynamic-value/deep-equal.h"

#include <cmath>
#include <utility>
#include <vector>

namespace dynamic_value {

// Any mismatch ends the comparison at once; true is returned only when no pair remains. The order
// of visiting pairs doesn't affect the result.
bool deep_equal(const Value& a, const Value& b) {
  // Holds borrowed pointers into both trees, which must stay unchanged during the call.
  std::vector<std::pair<const Value*, const Value*>> pending{{&a, &b}};
  while (!pending.empty()) {
    // Copies the pair, since a reference would dangle after the pop.
    const auto [x, y] = pending.back();
    pending.pop_back();
    // The unchecked dereferences below rely on both sides having the same kind.
    if (x->kind() != y->kind()) return false;
    switch (x->kind()) {
      case Value::Kind::Null:
        break;
      case Value::Kind::Bool:
        if (*x->as_bool() != *y->as_bool()) return false;
        break;
      case Value::Kind::String:
        if (*x->as_string() != *y->as_string()) return false;
        break;
      case Value::Kind::U64:
        if (*x->as_u64() != *y->as_u64()) return false;
        break;
      case Value::Kind::I64:
        if (*x->as_i64() != *y->as_i64()) return false;
        break;
      case Value::Kind::F64: {
        const double p = *x->as_f64(), q = *y->as_f64();
        // NaN fails `==` even against itself, hence the separate test.
        if (!(p == q || (std::isnan(p) && std::isnan(q)))) return false;
        break;
      }
      case Value::Kind::Array: {
        const auto& xs = x->as_array()->inner;
        const auto& ys = y->as_array()->inner;
        if (xs.size() != ys.size()) return false;
        for (std::size_t i = 0; i < xs.size(); ++i) pending.emplace_back(&xs[i], &ys[i]);
        break;
      }
      case Value::Kind::Object: {
        const Object& xs = *x->as_object();
        const Object& ys = *y->as_object();
        // With equal sizes, checking only `i` against its end also bounds `j`.
        if (xs.size() != ys.size()) return false;
        for (auto i = xs.begin(), j = ys.begin(); i != xs.end(); ++i, ++j) {
          pending.emplace_back(&i->first, &j->first);
          pending.emplace_back(&i->second, &j->second);
        }
        break;
      }
    }
  }
  return true;
}

}  // namespace dynamic_value
