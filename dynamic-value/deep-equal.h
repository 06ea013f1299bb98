#pragma once

// Equality of two value trees by their contents, where operator== tells
// containers apart by identity: the kinds must match (U64 1 is not I64 1);
// booleans, integers and strings by value; arrays element by element;
// objects entry by entry in their order, keys and values alike; floats
// numerically, with NaN equal to NaN and -0.0 to 0.0. Iterative, so any
// nesting depth compares in constant stack depth.
//
//   if (!deep_equal(stored, incoming)) { stored = std::move(incoming); apply(); }

#include "dynamic-value/value.h"

namespace dynamic_value {

bool deep_equal(const Value& a, const Value& b);

}  // namespace dynamic_value
