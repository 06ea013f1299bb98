// Texts of Lua conversion errors.

#include "lua-support/lua-error.h"

#include <fmt/format.h>

namespace lua_support {

// Gives conversion failures one wording, as plain text or as an Error: "table", "u32" and "out of
// range" become "error converting Lua table to u32 (out of range)".
std::string conversion_error_text(std::string_view source, std::string_view target,
                                  std::optional<std::string_view> message) {
  std::string text = fmt::format("error converting Lua {} to {}", source, target);
  if (message) text += fmt::format(" ({})", *message);
  return text;
}

errors::Error conversion_error(std::string_view source, std::string_view target,
                               std::optional<std::string_view> message) {
  return errors::Error(conversion_error_text(source, target, message));
}

}  // namespace lua_support
