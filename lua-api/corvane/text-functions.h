#pragma once

// The text helpers of the corvane module, as plain C++: quoting for a POSIX
// shell and splitting by its rules, UTF-16 to UTF-8, and splitting lines.

#include <string>
#include <string_view>
#include <vector>

#include "errors/error.h"

namespace lua_api {

// `text` as one word of a POSIX shell. Texts of letters, digits and
// + - . / : @ ] _ come back unchanged, the empty text as ''. Fails with
// "cannot shell-quote string containing nul byte".
errors::Result<std::string> shell_quote_arg(std::string_view text);

// Every entry quoted as shell_quote_arg does, joined with one space.
errors::Result<std::string> shell_join_args(const std::vector<std::string>& args);

// Words by POSIX shell rules: blanks separate, quotes and backslashes group,
// "#" at the start of a word comments out the rest of the line. Fails with
// "cannot tokenize `{text}` using posix shell rules".
errors::Result<std::vector<std::string>> shell_split(std::string_view text);

// Little-endian UTF-16 bytes, decoded strictly.
errors::Result<std::string> utf16_to_utf8(std::string_view bytes);

// Lines split at LF; CR LF counts as one separator, a final LF starts no
// empty line, and carriage returns left at the end of a line are removed.
std::vector<std::string> split_by_newlines(std::string_view text);

}  // namespace lua_api
