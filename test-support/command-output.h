#pragma once

// Running a peer program from a test and reading what it prints.
//
//   auto out = test_support::command_output("fc-query " + test_support::shell_quote(path));

#include <optional>
#include <string>
#include <string_view>

namespace test_support {

// The standard output of `/bin/sh -c command_line`; nothing when the shell
// could not start or the command exited with a status other than 0.
std::optional<std::string> command_output(const std::string& command_line);

// `text` in single quotes for the shell.
std::string shell_quote(std::string_view text);

}  // namespace test_support
