#pragma once

// What a conversion gives, as one text for tables of cases: the debug text
// of the converted value (or "ok"), or the error's text.

#include <string>

#include "dynamic-value/convert.h"
#include "dynamic-value/debug-text.h"

namespace config::testing_support {

template <class T>
std::string conversion_text(const dynamic_value::Value& value,
                            const dynamic_value::ConversionOptions& options = {}) {
  auto converted = dynamic_value::from_dynamic<T>(value, options);
  return converted ? dynamic_value::debug_text(*converted) : converted.error().to_string();
}

// "ok", or the error's text, for tables of cases whose values are too large
// to show.
template <class T>
std::string conversion_outcome(const dynamic_value::Value& value,
                               const dynamic_value::ConversionOptions& options = {}) {
  auto converted = dynamic_value::from_dynamic<T>(value, options);
  return converted ? "ok" : converted.error().to_string();
}

}  // namespace config::testing_support
