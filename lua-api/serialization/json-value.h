#pragma once

// The value model that every serde conversion passes through: readers turn
// their text into a JsonValue, encoders turn Lua values into one, writers
// print it. Objects keep their keys in ascending byte order, so encoded
// output never depends on a Lua table's internal order. Numbers are an
// unsigned integer, a negative signed integer or a finite float; nothing
// here ever stores NaN or an infinity.

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace lua_api::serialization {

using JsonValue = nlohmann::json;

// The conversion target named in encoding failures.
inline constexpr std::string_view kJsonValueLabel = "JsonValue";

// "NaN", "inf" or "-inf" for a float that a JsonValue cannot hold.
std::string_view non_finite_name(double d);

// The shortest decimal text that reads back to `d` (finite), always with a
// fraction or an exponent: 2.0, 0.1, 1e+16.
std::string float_text(double d);

}  // namespace lua_api::serialization
