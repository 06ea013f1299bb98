#pragma once

// Which kitty temporary files the terminal may delete after reading them:
// only files whose name contains "tty-graphics-protocol" (the protocol's own
// marker for such files) and whose directory lies, by whole path components,
// in a known temporary directory. Pane output must not be able to delete
// arbitrary files of the user.

#include <optional>
#include <string>
#include <string_view>

namespace escape_parser::kitty {

// Where the caller allows temporary files to be deleted from: the fixed
// temporary directories and, when set, the user's own (TMPDIR). The parser
// reads no environment; the terminal passes this in.
struct TemporaryFileRule {
  std::optional<std::string> tmpdir;
};

struct RemovableTemporaryFile {
  std::string directory;  // canonical
  std::string name;       // the last path component
};

// `tmpdir` is the value of TMPDIR, if set. Returns where the file lies when it
// qualifies for removal.
std::optional<RemovableTemporaryFile> removable_temporary_file(
    std::string_view path, std::optional<std::string_view> tmpdir);

// True when `dir` equals `root` or lies under it by whole path components.
bool path_lies_within(std::string_view dir, std::string_view root);

}  // namespace escape_parser::kitty
