// The detailed form of a failure.

#include "lua-api/mux/detailed-error.h"

#include <fmt/format.h>

#include <vector>

namespace lua_api {
namespace {

// Backslashes, double quotes and line breaks escaped, in double quotes.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

std::string indented(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '\n') out += "    ";
  }
  return out;
}

std::string rendered(const std::vector<std::string>& contexts, std::size_t from,
                     const std::string& message) {
  if (from == contexts.size()) return quoted(message);
  return fmt::format("Error {{\n    context: {},\n    source: {},\n}}", quoted(contexts[from]),
                     indented(rendered(contexts, from + 1, message)));
}

}  // namespace

std::string detailed_error_text(const errors::Error& error) {
  return rendered(error.contexts(), 0, error.root_message());
}

errors::Error detailed_error(const errors::Error& error) {
  return errors::Error(detailed_error_text(error));
}

}  // namespace lua_api
