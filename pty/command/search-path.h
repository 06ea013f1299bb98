#pragma once

// Resolving the program of a command to the file that will be executed, with
// errors that say why each place it could be was no good.

#include <optional>
#include <string>
#include <string_view>

#include "errors/error.h"

namespace pty {

// - an absolute program must be an executable file;
// - a program whose first component is "." or ".." is taken relative to `dir`;
// - any other name is looked up in `path` (the command's own PATH, not the
//   program's), each entry taken relative to `dir`.
// Failures read "Unable to spawn {} because ...".
errors::Result<std::string> search_path(std::string_view program, std::string_view dir,
                                        std::optional<std::string_view> path);

}  // namespace pty
