#pragma once

// Reading /proc. Every reader gives nothing (or an empty value) when the
// process has gone in the meantime: a snapshot races with exiting processes
// and must not fail because of them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace process_info {

// The pids of /proc: directory entries whose names are decimal numbers that
// fit a signed 32-bit integer. Empty when /proc cannot be read.
std::vector<std::int32_t> list_pids();

// The content of /proc/<pid>/<name>.
std::optional<std::string> read_proc_file(std::int32_t pid, std::string_view name);

// The target of the symbolic link /proc/<pid>/<name> (exe, cwd).
std::optional<std::string> read_proc_link(std::int32_t pid, std::string_view name);

// The argument vector of a command-line file: one trailing zero byte dropped,
// the rest split at zero bytes, invalid UTF-8 replaced. An empty file gives
// one empty argument.
std::vector<std::string> parse_cmdline(std::string_view bytes);

}  // namespace process_info
