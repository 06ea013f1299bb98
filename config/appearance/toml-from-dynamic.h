#pragma once

// Dynamic values as TOML values, the way back of startup-env's
// toml_value_to_dynamic: what a colour scheme is turned into before it is
// written.

#include <memory>

#include <toml++/toml.h>

#include "dynamic-value/value.h"
#include "errors/error.h"

namespace config {

// Bool, String, I64 and F64 map to their TOML counterparts; U64 to an
// integer up to the largest signed 64-bit value ("number too large to fit
// in target type" above it); an Array to an array; an Object to a table
// whose keys are String keys as they stand and number keys as their
// decimal text ("toml keys must be strings {key}" for other keys), where
// entries whose value is Null are left out and a later key replaces an
// earlier one of the same text. Null elsewhere fails with "cannot map Null
// to toml".
errors::Result<std::unique_ptr<toml::node>> toml_value_from_dynamic(
    const dynamic_value::Value& value);

}  // namespace config
