#pragma once

// The command line of tondrel-tty-mux-server, read into `Opt`, and the
// arguments the daemon passes to the program image it executes again.
//
//   auto opt = mux_server::parse_command_line(args);   // args without argv[0]
//   if (!opt) { print(cmdline::render(opt.error())); exit(opt.error().exit_status()); }

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cmdline/command.h"
#include "cmdline/parse-error.h"

namespace mux_server {

inline constexpr std::string_view kProgramName = "tondrel-tty-mux-server";

struct Opt {
  bool skip_config = false;
  // Paths are taken byte for byte.
  std::optional<std::string> config_file;
  std::vector<std::pair<std::string, std::string>> config_overrides;
  bool daemonize = false;
  std::optional<std::string> cwd;
  std::optional<std::int32_t> pid_file_fd;
  std::vector<std::string> prog;

  friend bool operator==(const Opt&, const Opt&) = default;
};

cmdline::Command server_command_definition();

cmdline::ParseResult<Opt> parse_command_line(const std::vector<std::string>& args);

// What the daemon runs itself again with: the pid-file pair, -n, the
// configuration file, each override, the working directory, then "--" and
// the program; never --daemonize.
std::vector<std::string> reexec_args(const Opt& opt, std::optional<int> pid_file_fd);

}  // namespace mux_server
