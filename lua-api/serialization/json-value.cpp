// Number texts shared by the writers and the failure messages.

#include "lua-api/serialization/json-value.h"

#include <cmath>

namespace lua_api::serialization {

std::string_view non_finite_name(double d) {
  if (std::isnan(d)) return "NaN";
  return d < 0 ? "-inf" : "inf";
}

std::string float_text(double d) { return JsonValue(d).dump(); }

}  // namespace lua_api::serialization
