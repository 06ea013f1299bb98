#pragma once

// The two policies the schema tests convert under: unknown and invalid fields
// warned about, or refused.

#include "dynamic-value/error.h"

namespace config {

inline constexpr dynamic_value::ConversionOptions kWarn{dynamic_value::FieldPolicy::Warn,
                                                        dynamic_value::FieldPolicy::Warn};
inline constexpr dynamic_value::ConversionOptions kDeny{dynamic_value::FieldPolicy::Reject,
                                                        dynamic_value::FieldPolicy::Reject};

}  // namespace config
