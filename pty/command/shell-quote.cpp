// The arguments of a builder as one line a POSIX shell reads back into the
// same words.

#include <string_view>

#include "pty/command/command-builder.h"
#include "utf8/validate.h"

namespace pty {
namespace {

bool needs_quotes(std::string_view arg) {
  return arg.find_first_of("\t\n \"#$%&'()*;<=>?[\\`|~") != std::string_view::npos;
}

void append_quoted(std::string& line, std::string_view arg) {
  if (arg.empty()) {
    line += "''";
    return;
  }
  if (!needs_quotes(arg)) {
    line += arg;
    return;
  }
  line += '\'';
  for (char c : arg) {
    if (c == '\'') {
      line += "'\\''";
    } else {
      line += c;
    }
  }
  line += '\'';
}

}  // namespace

std::string shell_quote(std::string_view word) {
  std::string out;
  append_quoted(out, word);
  return out;
}

errors::Result<std::string> CommandBuilder::as_unix_command_line() const {
  std::string line;
  for (const auto& arg : args_) {
    if (!utf8::is_valid(arg)) return errors::fail("argument cannot be represented as utf8");
    if (&arg != &args_.front()) line += ' ';
    append_quoted(line, arg);
  }
  return line;
}

}  // namespace pty
