// Start-up and dispatch.

#include "cli/app/run.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "cli/app/command-line.h"
#include "cli/app/gui-handover.h"
#include "cli/app/init-config.h"
#include "cli/app/terminate.h"
#include "cli/commands/run-cli.h"
#include "cli/completion/shell-completion.h"
#include "cli/cwd/set-working-directory.h"
#include "config/state/error-callback.h"
#include "executor/schedule/scoped-executor.h"
#include "lua-api/startup/bootstrap.h"
#include "lua-api/startup/program-modules.h"
#include "lua-support/main-thread.h"
#include "mux/connect-ui/config-error-window.h"
#include "mux/registry/mux.h"
#include "pty/command/umask-saver.h"
#include "variant-support/overloaded.h"

namespace cli {
namespace {

errors::Result<void> run(const std::vector<std::string>& args) {
  lua_api::bootstrap(lua_api::program_lua_modules());
  // An optional, so that the guard can be ended by hand before the exits that run no destructors:
  // _Exit and the exec of the GUI program.
  std::optional<pty::UmaskSaver> umask_guard;
  umask_guard.emplace();

  auto definition = Definition::build_for(args);
  auto opt = parse_command_line(*definition, args);
  if (!opt) {
    // Help and version text goes to standard output with status 0, errors to standard error with
    // status 2. _Exit flushes no stream, hence the fflush before it.
    std::fputs(opt.error().text.c_str(), opt.error().to_stdout ? stdout : stderr);
    std::fflush(nullptr);
    std::_Exit(opt.error().status);
  }
  // The tools leave no subcommand of the others': before the GUI hand-over.
  if (ToolSubcommands* tools = definition->tools()) {
    // `record` has the configuration loaded before the tool runs; a failed load returns to
    // front_end_main, which prints it and ends with status 1.
    if (definition->got_subcommand("record")) {
      if (auto config = init_config(opt->global); !config) return std::unexpected(std::move(config.error()));
    }
    // Without a status, dispatch goes on below.
    if (auto status = run_chosen_tool(*tools)) {
      umask_guard.reset();
      std::fflush(nullptr);
      std::_Exit(*status);
    }
  }

  if (!opt->sub || std::holds_alternative<GuiSubCommand>(*opt->sub)) {
    // The umask outlives exec, so the guard has to end before the hand-over.
    umask_guard.reset();
    return std::unexpected(exec_gui(args));
  }
  // Lines with a GUI subcommand have left above; its handler is there because std::visit needs one
  // for each alternative.
  errors::Result<void> result = std::visit(
      variant_support::Overloaded{
          [](const GuiSubCommand&) -> errors::Result<void> { return {}; },
          [&](const CliCommand& command) -> errors::Result<void> {
            executor::ScopedExecutor executor;
            auto done = executor::ScopedExecutor::run(run_cli(opt->global, command));
            if (!done) terminate_with_error(done.error());
            return {};
          },
          [](const SetCwdCommand& command) { return run_set_working_directory(command); },
          [](const ShellCompletion& command) { return run_shell_completion(command); },
      },
      *opt->sub);
  umask_guard.reset();
  return result;
}

}  // namespace

int front_end_main(int argc, char** argv) {
  lua_support::mark_lua_main_thread();
  config::state::set_config_error_callback(mux::show_configuration_error_window);
  // Leaves out the program name; with argc 0 the range is empty rather than starting past the end.
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  auto result = run(args);
  if (!result) terminate_with_error(result.error());
  if (mux::Mux::try_get()) mux::Mux::shutdown();
  std::fflush(nullptr);
  return 0;
}

}  // namespace cli
