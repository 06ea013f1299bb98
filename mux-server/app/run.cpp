// The start-up steps in their order, and the error path.

#include "mux-server/app/run.h"

#include <fcntl.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>

#include "blob-store/blob-storage.h"
#include "blob-store/simple-tempdir.h"
#include "cmdline/help.h"
#include "config/schema/child-defaults.h"
#include "config/state/common-init.h"
#include "config/state/config-state.h"
#include "executor/queue/queue-executor.h"
#include "executor/schedule/spawn.h"
#include "logging/log.h"
#include "lua-api/startup/bootstrap.h"
#include "lua-api/startup/config-loading.h"
#include "lua-api/startup/program-modules.h"
#include "lua-support/main-thread.h"
#include "mux-client/domain/client-domain.h"
#include "mux-server/app/fatal-errors.h"
#include "mux-server/daemon/daemonize.h"
#include "mux-server/daemon/readiness.h"
#include "mux-server/daemon/reexec.h"
#include "mux-server/listeners/socket-cleanup.h"
#include "mux-server/listeners/spawn-listeners.h"
#include "mux-server/app/log-targets.h"
#include "mux-server/startup/startup-task.h"
#include "mux/domain/local-domain.h"
#include "mux/heap/heap-bounds.h"
#include "mux/options/config-option-sources.h"
#include "mux/registry/mux.h"
#include "mux/term-config/term-config.h"
#include "pty/command/umask-saver.h"
#include "startup-env/directories.h"
#include "startup-env/environment.h"

namespace mux_server {
namespace {

// Brings the server up and runs its main loop on the calling thread. server_main prepares the
// process-wide state, parses the arguments and hands them to start, which loads the configuration,
// then either daemonizes and executes the program again or goes on to the registry, the listeners
// and the queue. A step that fails in start returns its error instead of exiting, so that
// server_main can clean up in one place. The order matters: later steps read the configuration,
// the environment and the registry that earlier ones set up.
constexpr std::string_view kLocalDomainName = "local";

// Steps 5 to 18; returns only with the error that ends the program.
errors::Error start(const Opt& opt, const pty::UmaskSaver& umask_guard) {
  // The descriptor arrives with close-on-exec cleared so that it could survive the re-execution.
  // Setting the flag again keeps it out of the programs in panes, where an inherited copy would
  // hold the pid file's lock after the server has ended. A number that is not an open descriptor
  // is passed over.
  if (opt.pid_file_fd) {
    const int flags = ::fcntl(*opt.pid_file_fd, F_GETFD);
    if (flags >= 0) (void)::fcntl(*opt.pid_file_fd, F_SETFD, flags | FD_CLOEXEC);
  }

  config::state::CommonInitOptions init;
  if (opt.config_file) init.config_file = std::filesystem::path(*opt.config_file);
  for (const auto& [name, value] : opt.config_overrides) init.overrides.push_back({name, value});
  init.skip_config = opt.skip_config;
  if (auto loaded = lua_api::common_init(init); !loaded) return std::move(loaded.error());

  auto config = config::state::current_config();
  if (auto raised = config::update_ulimit(config::child_process_options(*config)); !raised) {
    return std::move(raised.error());
  }
  if (config->default_ssh_auth_sock) startup_env::env_set("SSH_AUTH_SOCK", *config->default_ssh_auth_sock);

  // The starting process and the first child exit inside daemonize, so on success only the
  // grandchild comes back to call reexec. What reexec returns is handed on as the failure; this
  // image never goes on to the steps below.
  if (opt.daemonize) {
    auto pid_fd = daemonize(config->daemon_options, startup_env::runtime_dir());
    if (!pid_fd) return std::move(pid_fd.error());
    return reexec(opt, *pid_fd, umask_guard.previous());
  }

  // One server per pid file in the foreground too: a second one would bind
  // the socket again and orphan the first.
  std::optional<pty::FileDescriptor> pid_file;
  // With --pid-file-fd the lock is already held through that descriptor, and locking the file
  // through a second open would collide with it. Otherwise the local variable keeps the
  // descriptor, and with it the lock, while the main loop runs.
  if (!opt.pid_file_fd) {
    auto held = hold_pid_file(config->daemon_options, startup_env::runtime_dir());
    if (!held) return std::move(held.error());
    pid_file = std::move(*held);
  }

  clean_environment(config::state::current_config()->mux_env_remove);

  auto store = blob_store::SimpleTempDir::new_in(startup_env::runtime_dir());
  if (!store) return std::move(store.error());
  remember_blob_directory((*store)->root());
  if (auto registered = blob_store::register_storage(*store); !registered) {
    // The storage error has another type, so only its text is carried over.
    return errors::Error(registered.error().to_string());
  }

  std::optional<pty::CommandBuilder> command = first_program(opt);
  mux::install_config_option_sources();
  mux_client::install_client_domain_maker();

  auto local = std::make_shared<mux::LocalDomain>(
      std::string(kLocalDomainName),
      []() -> term::SharedTerminalConfiguration { return std::make_shared<mux::TermConfig>(); });
  auto mux = std::make_shared<mux::Mux>(local);
  mux::Mux::set_mux(mux);
  mux::trim_heap_when_panes_close(*mux);

  auto queue = executor::QueueExecutor::create();

  // An addition of our own: a server stopped by SIGTERM or SIGINT leaves no
  // socket behind.
  remove_sockets_on_termination();
  if (auto listening = spawn_listeners(*config::state::current_config()); !listening) {
    // This record names the step that failed; server_main records the same error again on the way
    // out.
    logging::error(kServerLogTarget, "problem spawning listeners: {}", listening.error().to_string());
    return std::move(listening.error());
  }

  // Detached because nothing here waits for the task's result; the loop below runs what is queued.
  executor::spawn(startup_task(std::move(command), std::make_unique<mux::Activity>())).detach();

  for (;;) {
    if (auto ran = queue.run_next(); !ran) return std::move(ran.error());
  }
}

}  // namespace

std::optional<pty::CommandBuilder> first_program(const Opt& opt) {
  if (!opt.prog.empty()) {
    auto command = pty::CommandBuilder::from_argv(opt.prog);
    if (opt.cwd) command.cwd(*opt.cwd);
    return command;
  }
  if (opt.cwd) {
    auto command = pty::CommandBuilder::new_default_prog();
    command.cwd(*opt.cwd);
    return command;
  }
  return std::nullopt;
}

void clean_environment(const std::vector<std::string>& mux_env_remove) {
  // PWD, OLDPWD and SHLVL describe the shell that started the server and would mislead a program
  // in a pane.
  for (const char* name : {"OLDPWD", "PWD", "SHLVL", "TONDREL_TTY_PANE", "TONDREL_TTY_UNIX_SOCKET", "_"}) {
    startup_env::env_unset(name);
  }
  for (const auto& name : mux_env_remove) startup_env::env_unset(name);
}

int server_main(int argc, char** argv) {
  // Before anything can start a program that would inherit the pipe.
  adopt_readiness_pipe();
  mux::bound_heap_arenas();
  lua_api::bootstrap(lua_api::program_lua_modules());
  lua_support::mark_lua_main_thread();
  // TLS writes go through the socket without MSG_NOSIGNAL; a client that
  // went away is an error of its session, not the end of the server. The
  // programs in panes start with every signal at its default.
  ::signal(SIGPIPE, SIG_IGN);
  // Optional so that the guard can be ended by hand below: std::_Exit runs no destructors.
  std::optional<pty::UmaskSaver> umask_guard;
  umask_guard.emplace();

  // Skips the program name, and gives an empty list when argc is 0 instead of stepping past the
  // end of argv.
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  auto opt = parse_command_line(args);
  if (!opt) {
    const std::string text = cmdline::render(opt.error());
    std::fputs(text.c_str(), opt.error().is_request() ? stdout : stderr);
    // std::_Exit does not flush the standard streams, so the text could be lost without this.
    std::fflush(nullptr);
    std::_Exit(opt.error().exit_status());
  }

  errors::Error failure = start(*opt, *umask_guard);
  // Cleanup comes before the record, because log_fatal_error also reports to a starting process
  // that waits for readiness: it hears of the failure after the sockets have been dealt with.
  remove_bound_sockets();
  umask_guard.reset();
  blob_store::clear_storage();
  log_fatal_error(failure);
  std::fflush(nullptr);
  std::_Exit(1);
}

}  // namespace mux_server
