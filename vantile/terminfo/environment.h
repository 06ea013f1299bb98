#pragma once

// The toolkit's one way to read the process environment. Values are raw
// bytes; callers decide what to do with values that are not UTF-8.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vantile {

// The value of `name` in the process environment, or nullopt when unset.
std::optional<std::string> environment_variable(std::string_view name);

// A source of environment values; tests pass their own.
using EnvironmentReader = std::function<std::optional<std::string>(std::string_view)>;

// A reader over the process environment.
EnvironmentReader process_environment();

}  // namespace vantile
