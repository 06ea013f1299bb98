// LocalDomain: preparing the command of a new pane (configuration defaults,
// the pane's variables) and adapting it to the kind of domain (WSL, exec
// domain, flatpak sandbox).

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "config/actions/spawn-command.h"
#include "config/schema/child-defaults.h"
#include "logging/log.h"
#include "lua-support/events.h"
#include "lua-support/lua-convert.h"
#include "lua-support/main-thread.h"
#include "mux/domain/local-domain.h"
#include "mux/domain/lua-callback.h"
#include "mux/local/local-options.h"
#include "mux/log-targets.h"
#include "mux/registry/mux.h"
#include "pty/descriptors/pipe.h"
#include "pty/native/spawn-process.h"
#include "startup-env/environment.h"
#include "utf8/validate.h"

namespace mux {
namespace {

errors::Result<std::vector<std::string>> utf8_arguments(const pty::CommandBuilder& command) {
  for (const std::string& arg : command.get_argv()) {
    if (!utf8::is_valid(arg)) return errors::fail("command argument is not utf8");
  }
  return command.get_argv();
}

// The command without its environment's values, for log records.
std::string command_log_text(const pty::CommandBuilder& command) {
  std::vector<std::string> names;
  for (const auto& [key, entry] : command.envs()) {
    if (!entry.is_from_base_env) names.push_back(entry.preferred_key + "=<redacted>");
  }
  return fmt::format("CommandBuilder {{ args: {}, cwd: {}, controlling_tty: {}, envs: [{}] }}",
                     command.get_argv(), command.get_cwd().value_or(""), command.controlling_tty(),
                     fmt::join(names, ", "));
}

// The standard output of `argv`, run to its end with no input.
errors::Result<std::string> output_of(const std::vector<std::string>& argv) {
  auto description = pty::CommandBuilder::from_argv(argv).as_command();
  if (!description) return std::unexpected(std::move(description.error()));
  auto pipe = pty::Pipe::create();
  if (!pipe) return std::unexpected(std::move(pipe.error()));
  const int null_fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null_fd < 0) return std::unexpected(errors::system_error("open /dev/null", errno));
  auto null_in = pty::FileDescriptor::adopt(null_fd);
  auto null_err = null_in.try_clone();
  if (!null_err) return std::unexpected(std::move(null_err.error()));
  auto spawned = pty::spawn_process(
      *description, {std::move(null_in), std::move(pipe->write), std::move(*null_err)},
      pty::ChildSetup{.controlling_tty = false, .umask = std::nullopt});
  if (!spawned) return std::unexpected(std::move(spawned.error()));

  std::string output;
  char buffer[4096];
  while (true) {
    auto count = pipe->read.read(buffer);
    if (!count) {
      if (count.error().os_error == EINTR) continue;
      break;
    }
    if (*count == 0) break;
    output.append(buffer, *count);
  }
  int status = 0;
  while (::waitpid(spawned->pid, &status, 0) < 0 && errno == EINTR) {
  }
  return output;
}

std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n\f\v";
  const auto start = text.find_first_not_of(kSpace);
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(kSpace) - start + 1);
}

void wrap_for_wsl(pty::CommandBuilder& command, const config::WslDomain& wsl) {
  std::vector<std::string> argv = command.get_argv();
  if (argv.empty() && wsl.default_prog && !wsl.default_prog->empty()) argv = *wsl.default_prog;
  std::vector<std::string> wrapped = {"wsl.exe", "--distribution",
                                      wsl.distribution.value_or(wsl.name)};
  if (command.get_cwd()) {
    wrapped.push_back("--cd");
    wrapped.push_back(*command.get_cwd());
  }
  if (wsl.username) {
    wrapped.push_back("--user");
    wrapped.push_back(*wsl.username);
  }
  if (!argv.empty()) {
    wrapped.push_back("--exec");
    wrapped.insert(wrapped.end(), argv.begin(), argv.end());
  }
  command.clear_cwd();
  command.set_argv(std::move(wrapped));
}

// The script function's rewrite of the command, as a SpawnCommand.
executor::Task<errors::Result<config::SpawnCommand>> call_fixup(config::ExecDomain exec,
                                                                config::SpawnCommand request) {
  lua_support::LuaContext lua =
      lua_support::with_lua_config_on_main_thread([](lua_support::LuaContext c) { return c; });
  if (!lua) co_return errors::fail("missing lua context");
  const dynamic_value::Value argument = request.to_dynamic();
  std::optional<errors::Error> push_failure;
  std::optional<config::SpawnCommand> fixed;
  // Named, not temporaries of the co_await expression: g++ 12 destroys
  // such temporaries twice.
  lua_support::EventArgs args = [&](lua_State* S) {
    if (auto pushed = lua_support::dynamic_to_lua_value(S, argument); !pushed) {
      push_failure = pushed.error();
      lua_pushnil(S);
    }
    return 1;
  };
  std::function<errors::Result<void>(lua_State*)> read = [&](lua_State* L) -> errors::Result<void> {
    auto result = errors::with_context(
        lua_support::from_lua_via_dynamic<config::SpawnCommand>(L, -1, "SpawnCommand"),
        [&] { return fmt::format("interpreting SpawnCommand result from ExecDomain {}", exec.name); });
    if (!result) return std::unexpected(std::move(result.error()));
    fixed = std::move(*result);
    return {};
  };
  auto called =
      co_await call_first_handler(lua, exec.fixup_command, std::move(args), std::move(read));
  if (push_failure) co_return std::unexpected(std::move(*push_failure));
  if (!called) co_return std::unexpected(std::move(called.error()));
  co_return std::move(*fixed);
}

executor::Task<errors::Result<void>> apply_exec_domain(pty::CommandBuilder& command,
                                                     const config::ExecDomain& exec) {
  config::SpawnCommand request;
  if (!command.get_argv().empty()) {
    auto args = utf8_arguments(command);
    if (!args) co_return std::unexpected(std::move(args.error()));
    request.args = std::move(*args);
  }
  if (command.get_cwd()) request.cwd = *command.get_cwd();
  for (const auto& [key, entry] : command.envs()) {
    if (utf8::is_valid(entry.preferred_key) && utf8::is_valid(entry.value)) {
      request.set_environment_variables[entry.preferred_key] = entry.value;
    }
  }
  request.domain = config::SpawnTabDomain::domain_name(exec.name);

  auto result = errors::with_context(co_await call_fixup(exec, std::move(request)), [&] {
    return fmt::format("calling ExecDomain {} function", exec.name);
  });
  if (!result) co_return std::unexpected(std::move(result.error()));

  command.set_argv(result->args.value_or(std::vector<std::string>{}));
  command.env_clear();
  for (const auto& [key, value] : result->set_environment_variables) command.env(key, value);
  command.clear_cwd();
  if (result->cwd) command.cwd(result->cwd->string());
  co_return errors::Result<void>{};
}

errors::Result<void> leave_flatpak(pty::CommandBuilder& command, const SandboxPaths& sandbox) {
  std::vector<std::string> argv = {sandbox.flatpak_spawn, "--host", "--watch-bus"};
  if (command.get_cwd()) {
    argv.push_back(fmt::format("--directory={}", utf8::replace_invalid(*command.get_cwd())));
  }
  for (const auto& [key, entry] : command.envs()) {
    if (entry.is_from_base_env) continue;
    if (!utf8::is_valid(entry.preferred_key) || !utf8::is_valid(entry.value)) continue;
    argv.push_back(fmt::format("--env={}={}", entry.preferred_key, entry.value));
  }
  auto args = utf8_arguments(command);
  if (!args) return std::unexpected(std::move(args.error()));
  argv.insert(argv.end(), args->begin(), args->end());
  if (args->empty()) {
    // The host's shell, not the sandbox's.
    auto shell = output_of({sandbox.flatpak_spawn, "--host", "sh", "-c", "echo $SHELL"});
    if (!shell) return std::unexpected(std::move(shell.error()));
    argv.emplace_back(trimmed(utf8::replace_invalid(*shell)));
    argv.emplace_back("-l");
  }
  command.set_controlling_tty(false);
  command.set_argv(std::move(argv));
  command.clear_cwd();
  logging::trace(kDomainLogTarget, "made: {}", command_log_text(command));
  return {};
}

void drop_unreadable_directory(pty::CommandBuilder& command) {
  if (!command.get_cwd()) return;
  std::error_code error;
  std::filesystem::directory_iterator listing(*command.get_cwd(), error);
  if (!error) return;
  logging::warn(kDomainLogTarget,
                "Directory {:?} is not readable and will not be used for the command we are "
                "spawning: {}",
                *command.get_cwd(), error.message());
  command.clear_cwd();
}

}  // namespace

std::optional<config::WslDomain> LocalDomain::find_wsl_domain() const {
  for (const config::WslDomain& wsl : current_local_options().wsl_domains) {
    if (wsl.name == name_) return wsl;
  }
  return std::nullopt;
}

std::optional<config::ExecDomain> LocalDomain::find_exec_domain() const {
  for (const config::ExecDomain& exec : current_local_options().exec_domains) {
    if (exec.name == name_) return exec;
  }
  return std::nullopt;
}

executor::Task<errors::Result<pty::CommandBuilder>> LocalDomain::build_command(
    std::optional<pty::CommandBuilder> command, std::optional<std::string> command_dir,
    PaneId pane) const {
  const LocalOptions options = current_local_options();
  const std::optional<config::WslDomain> wsl = find_wsl_domain();
  const std::optional<std::vector<std::string>> default_prog =
      wsl ? wsl->default_prog : options.default_prog;

  pty::CommandBuilder prepared = pty::CommandBuilder::new_default_prog();
  if (command) {
    prepared = std::move(*command);
    config::apply_cmd_defaults(options.child, prepared, default_prog, options.default_cwd);
  } else {
    std::optional<std::string> default_cwd = options.default_cwd;
    if (wsl) {
      default_cwd = wsl->default_cwd ? std::optional(wsl->default_cwd->string()) : std::nullopt;
    }
    auto built = config::build_prog(options.child, std::nullopt, default_prog, default_cwd);
    if (!built) co_return std::unexpected(std::move(built.error()));
    prepared = std::move(*built);
  }
  if (command_dir) prepared.cwd(*command_dir);

  if (auto socket = startup_env::env_get("TONDREL_TTY_UNIX_SOCKET"); socket && utf8::is_valid(*socket)) {
    prepared.env("TONDREL_TTY_UNIX_SOCKET", *socket);
  }
  prepared.env("TONDREL_TTY_PANE", std::to_string(pane));
  if (auto mux = Mux::try_get()) {
    if (auto agent = mux->ssh_agent_socket()) prepared.env("SSH_AUTH_SOCK", *agent);
  }

  co_return co_await adapt_command(std::move(prepared));
}

executor::Task<errors::Result<pty::CommandBuilder>> LocalDomain::adapt_command(
    pty::CommandBuilder command) const {
  if (auto wsl = find_wsl_domain()) {
    wrap_for_wsl(command, *wsl);
  } else if (auto exec = find_exec_domain()) {
    if (auto applied = co_await apply_exec_domain(command, *exec); !applied) {
      co_return std::unexpected(std::move(applied.error()));
    }
  } else if (struct stat info{}; ::stat(sandbox_.flatpak_info.c_str(), &info) == 0) {
    if (auto left = leave_flatpak(command, sandbox_); !left) {
      co_return std::unexpected(std::move(left.error()));
    }
  } else {
    drop_unreadable_directory(command);
  }
  co_return std::move(command);
}

std::map<std::string, std::string> explicit_env_map(const pty::CommandBuilder& command) {
  std::map<std::string, std::string> out;
  for (const auto& [key, entry] : command.envs()) {
    if (entry.is_from_base_env) continue;
    if (!utf8::is_valid(entry.preferred_key) || !utf8::is_valid(entry.value)) continue;
    out[entry.preferred_key] = entry.value;
  }
  return out;
}

}  // namespace mux
