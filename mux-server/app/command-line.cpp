// The options of the server and reading them into Opt.

#include "mux-server/app/command-line.h"

#include <charconv>

#include "cmdline/help.h"
#include "cmdline/matches.h"
#include "cmdline/parse.h"
#include "config/frontend/version-info.h"
#include "gui-subcommands/config-options.h"
#include "gui-subcommands/name-value.h"

namespace mux_server {
namespace {

// Declares the server's options, reads an argument vector into an Opt and writes an Opt back out
// as arguments for running the program again. The definition and the reader meet only through
// option ids such as pid_file_fd, so an id renamed in one must be renamed in the other. parse_i32
// works on both sides: as the check while parsing and as the conversion afterwards. What
// reexec_args writes has to stay readable by the same definition.
std::optional<std::int32_t> parse_i32(std::string_view text) {
  std::int32_t value = 0;
  const char* end = text.data() + text.size();
  auto [at, error] = std::from_chars(text.data(), end, value);
  // The whole text must be the number: "12x" stops at the x and is refused, and 2147483648 is
  // refused as out of range.
  if (error != std::errc() || at != end || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

cmdline::Command server_command_definition() {
  using cmdline::Arg;
  cmdline::Command command{std::string(kProgramName)};
  command.about =
      "Tondrel TTY multiplexer server: runs the panes without a window and serves them to "
      "clients over unix sockets and TLS";
  command.version = std::string(config::program_version());
  gui_subcommands::add_config_options(command);
  command.arg(Arg::flag("daemonize")
                  .long_name_is("daemonize")
                  .help_is("Detach from the foreground and become a background process"));
  command.arg(Arg::option("cwd", "CWD")
                  .long_name_is("cwd")
                  .help_is("Specify the current working directory for the initially spawned program"));
  command.arg(Arg::option("pid_file_fd", "PID_FILE_FD")
                  .long_name_is("pid-file-fd")
                  .hide()
                  .checked([](std::string_view text) -> std::optional<std::string> {
                    // The check returns the complaint, so an empty result means the text is
                    // accepted.
                    if (parse_i32(text)) return std::nullopt;
                    return "invalid digit found in string";
                  }));
  command.arg(Arg::positional("prog", "PROG")
                  .many_between_options()
                  .help_is("Instead of executing your shell, run PROG. For example: `tondrel-tty-mux-server "
                           "-- bash -l` will spawn bash as if it were a login shell"));
  return command;
}

cmdline::ParseResult<Opt> parse_command_line(const std::vector<std::string>& args) {
  const cmdline::Command definition = server_command_definition();
  auto matches = cmdline::parse(definition, args);
  if (!matches) return std::unexpected(matches.error());
  // Each early return in this lambda ends at one place below, where the usage line is added to the
  // error whatever option failed.
  auto read = [&]() -> cmdline::ParseResult<Opt> {
    Opt opt;
    auto skip = matches->flag("skip_config");
    if (!skip) return std::unexpected(skip.error());
    opt.skip_config = *skip;
    auto file = matches->value("config_file");
    if (!file) return std::unexpected(file.error());
    opt.config_file = *file;
    auto pairs = matches->list("config_override");
    if (!pairs) return std::unexpected(pairs.error());
    for (const auto& text : *pairs) {
      auto pair = gui_subcommands::parse_name_value_pair(text);
      if (!pair) return cmdline::parse_failure(cmdline::ErrorKind::InvalidValue, pair.error());
      opt.config_overrides.push_back(std::move(*pair));
    }
    auto daemonize = matches->flag("daemonize");
    if (!daemonize) return std::unexpected(daemonize.error());
    opt.daemonize = *daemonize;
    auto cwd = matches->value("cwd");
    if (!cwd) return std::unexpected(cwd.error());
    opt.cwd = *cwd;
    auto fd = matches->value("pid_file_fd");
    if (!fd) return std::unexpected(fd.error());
    // The first star opens the parse result, the second the text, which is absent when the option
    // was not given. The check in the definition has already refused text that is no number.
    if (*fd) opt.pid_file_fd = parse_i32(**fd);
    auto prog = matches->list("prog");
    if (!prog) return std::unexpected(prog.error());
    opt.prog = *prog;
    return opt;
  };
  auto opt = read();
  if (!opt) opt.error().usage = cmdline::usage_line({&definition});
  return opt;
}

std::vector<std::string> reexec_args(const Opt& opt, std::optional<int> pid_file_fd) {
  std::vector<std::string> args;
  // The descriptor comes from the parameter; opt.pid_file_fd, which this process was itself
  // started with, is not consulted.
  if (pid_file_fd) {
    args.emplace_back("--pid-file-fd");
    args.push_back(std::to_string(*pid_file_fd));
  }
  if (opt.skip_config) args.emplace_back("-n");
  if (opt.config_file) {
    args.emplace_back("--config-file");
    args.push_back(*opt.config_file);
  }
  for (const auto& [name, value] : opt.config_overrides) {
    args.emplace_back("--config");
    args.push_back(name + "=" + value);
  }
  if (opt.cwd) {
    args.emplace_back("--cwd");
    args.push_back(*opt.cwd);
  }
  // Without the separator, words of the program that begin with a dash would be read as the
  // server's own options. A prog of {"bash", "-l"} becomes -- bash -l.
  if (!opt.prog.empty()) {
    args.emplace_back("--");
    args.insert(args.end(), opt.prog.begin(), opt.prog.end());
  }
  return args;
}

}  // namespace mux_server
