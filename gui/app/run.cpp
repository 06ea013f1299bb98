// The start-up steps in their order, and each subcommand's road.

#include "gui/app/run.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

#include "blob-store/blob-storage.h"
#include "cmdline/help.h"
#include "cmdline/parse.h"
#include "config/actions/redaction.h"
#include "config/schema/child-defaults.h"
#include "config/state/config-state.h"
#include "config/state/error-callback.h"
#include "executor/schedule/spawn.h"
#include "executor/thread/spawn-into-new-thread.h"
#include "font/locate/fontconfig-warmup.h"
#include "gui/app/fatal-errors.h"
#include "gui/app/heap-trim.h"
#include "gui/app/log-targets.h"
#include "gui/app/quit-signals.h"
#include "gui/app/running-gui-offer.h"
#include "gui/app/setup-mux.h"
#include "gui/app/ssh-start.h"
#include "gui/app/startup-task.h"
#include "gui/app/term-window-maker.h"
#include "gui/frame-decoder/decoder-pool.h"
#include "gui/frontend/gui-front-end.h"
#include "gui/listings/font-report.h"
#include "gui/listings/show-keys.h"
#include "gui/lua-gui/gui-win.h"
#include "gui/render-metrics/window-fonts-ahead.h"
#include "gui/render-state/gl-warm-up.h"
#include "gui/render/program-binaries.h"
#include "gui/stats/metrics-module.h"
#include "gui/stats/stats.h"
#include "gui/window-defaults/window-defaults.h"
#include "logging/log.h"
#include "lua-api/startup/bootstrap.h"
#include "lua-api/startup/config-loading.h"
#include "lua-api/startup/program-modules.h"
#include "lua-support/main-thread.h"
#include "lua-support/module-registry.h"
#include "metrics/recorder.h"
#include "mux-client/client/domain-tasks.h"
#include "mux/connect-ui/config-error-window.h"
#include "mux/connect-ui/connection-ui.h"
#include "mux/domain/local-domain.h"
#include "mux/heap/heap-bounds.h"
#include "mux/registry/activity.h"
#include "mux/registry/mux.h"
#include "mux/ssh/remote-ssh-domain.h"
#include "mux/term-pane/end-in-process-panes.h"
#include "mux/term-config/term-config.h"
#include "pty/command/umask-saver.h"
#include "ssh/session/session-threads.h"
#include "startup-env/directories.h"
#include "startup-env/environment.h"
#include "window/common/connection.h"
#include "window/common/gui-timers.h"
#include "window/egl/driver-preload.h"

namespace gui::app {
namespace {

using gui_subcommands::SubCommand;

// Environment values of spawn commands in the configuration stay out of
// the trace record.
void redact_environments(dynamic_value::Value& value) {
  if (auto* array = value.as_array()) {
    for (auto& item : array->inner) redact_environments(item);
    return;
  }
  auto* object = value.as_object();
  if (object == nullptr) return;
  for (auto& [key, item] : *object) {
    const std::string* name = key.as_string();
    if (name != nullptr && *name == "set_environment_variables") {
      if (auto* variables = item.as_object()) {
        for (auto& [variable, text] : *variables) text = dynamic_value::Value(std::string(config::kRedacted));
      }
    } else {
      redact_environments(item);
    }
  }
}

SubCommand blocking_as_start(SubCommand sub) {
  if (auto* blocking = std::get_if<gui_subcommands::BlockingStart>(&sub.value)) {
    gui_subcommands::StartCommand options = blocking->options;
    options.always_new_process = true;
    return SubCommand{gui_subcommands::Start{std::move(options)}};
  }
  return sub;
}

// Whether the command line asks for a subcommand that opens a window: one
// of those, or none, whose default (from the configuration) is `start`.
bool may_open_window(const Opt& opt) {
  if (!opt.cmd) return true;
  const auto& sub = opt.cmd->value;
  return std::holds_alternative<gui_subcommands::Start>(sub) ||
         std::holds_alternative<gui_subcommands::BlockingStart>(sub) ||
         std::holds_alternative<gui_subcommands::Connect>(sub) ||
         std::holds_alternative<gui_subcommands::Ssh>(sub) || std::holds_alternative<gui_subcommands::Serial>(sub);
}

// The first window's EGL display is initialised on the GL driver's preload
// thread while the fonts load and the window is made.
void start_display_ahead(const config::Config& config) {
  if (auto connection = window::Connection::get()) {
    connection->initialize_gl_display_ahead(config.front_end == config::FrontEndSelection::Software);
  }
}

// The first window's fonts and metrics, made on the GUI thread while the
// GL driver's thread still loads the driver; its first tab and the window
// itself take them.
void prepare_first_window_fonts() {
  const auto config = config::state::current_config();
  render_metrics::prepare_window_fonts(
      config, font_dpi(config->dpi.value_or(window::Connection::current_default_dpi())));
}

// The event loop until it ends, however it was ended; then the code that
// draws in this process's panes is told, as no task takes those panes
// down any more and the exit joins the threads that wait on them.
errors::Result<void> run_message_loop() {
  auto connection = window::Connection::get();
  if (!connection) return errors::fail("no window-system connection");
  if (auto quitting = end_on_quit_signals(); !quitting) {
    logging::warn(kGuiLogTarget, "{}; SIGTERM and SIGINT end the GUI at once", quitting.error().to_string());
  }
  auto looped = connection->run_message_loop();
  connection->stop_appearance_watcher();
  if (auto mux = mux::Mux::try_get()) mux::end_in_process_panes(*mux);
  return errors::with_context(std::move(looped), "running message loop");
}

// Until every connection window that closes by itself has gone: closed by
// its user, or by the countdown it shows once its work has ended. (The
// configuration error window stays until the user closes it.)
executor::Task<void> until_connection_windows_close() {
  auto waiting = executor::spawn_into_new_thread([] {
    while (mux::connection_windows_with_close_delay() > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return errors::Result<void>{};
  });
  (void)co_await std::move(waiting);
}

// Spawns the start-up task, which holds `activity` while it runs and ends
// the process when it fails. A failure shown in a connection window (a
// server that refused the connection, say) is left there for its reader
// first: a program started from a launcher has no other place to say it.
void spawn_startup_task(executor::Task<errors::Result<void>> body, std::unique_ptr<mux::Activity> activity) {
  executor::spawn_into_main_thread(
      [](executor::Task<errors::Result<void>> body, std::unique_ptr<mux::Activity> activity)
          -> executor::Task<void> {
        auto done = co_await std::move(body);
        if (!done) {
          co_await until_connection_windows_close();
          terminate_with_error(done.error());
        }
        activity.reset();
        executor::spawn(trim_heap_after_startup()).detach();
      }(std::move(body), std::move(activity)))
      .detach();
}

// The domain of the `ssh` subcommand, whose failed connection ends the
// program with OpenSSH's status for it.
std::shared_ptr<mux::RemoteSshDomain>& ssh_subcommand_domain() {
  static std::shared_ptr<mux::RemoteSshDomain> domain;
  return domain;
}

constexpr int kSshConnectionFailedStatus = 255;
// The window ended because its server went away, not by the user's hand.
constexpr int kLostServerStatus = 1;

// The domain of the `serial` subcommand, whose device going away ends the
// program with a failure.
std::shared_ptr<mux::LocalDomain>& serial_subcommand_domain() {
  static std::shared_ptr<mux::LocalDomain> domain;
  return domain;
}
constexpr int kLostDeviceStatus = 1;

// The SSH sessions end before the process does: exit() takes the SSH
// libraries and OpenSSL down under a session thread still at work. One that
// does not end in time (blocked in connect(2), say) is left to the
// process's end, without that teardown.
constexpr std::chrono::seconds kSessionsEndLimit{5};

int leave_after_ssh_sessions(int status) {
  if (ssh::end_session_threads(kSessionsEndLimit)) return status;
  logging::warn(kGuiLogTarget, "SSH sessions still running {}s after the end; leaving at once",
                kSessionsEndLimit.count());
  if (logging::Logger* logger = logging::current_logger()) logger->flush();
  std::fflush(nullptr);
  std::_Exit(status);
}

errors::Result<void> start_ssh(const gui_subcommands::SshCommand& ssh) {
  if (ssh.class_name) window_defaults::set_window_class(*ssh.class_name);
  if (ssh.position) window_defaults::set_window_position(*ssh.position);
  const auto config = config::state::current_config();
  auto mux = setup_mux(*config, std::nullopt, std::nullopt);
  if (!mux) return std::unexpected(mux.error());
  install_term_windows();
  auto front_end = frontend::GuiFrontEnd::try_new();
  if (!front_end) return std::unexpected(front_end.error());
  start_display_ahead(*config::state::current_config());
  prepare_first_window_fonts();

  auto body = [](gui_subcommands::SshCommand ssh) -> executor::Task<errors::Result<void>> {
    auto domain = std::make_shared<mux::RemoteSshDomain>(ssh_domain_for(ssh));
    ssh_subcommand_domain() = domain;
    auto registry = mux::Mux::get();
    registry->add_domain(domain);
    registry->set_default_domain(domain);
    SshFirstWindow first = ssh_first_window_for(ssh);
    co_return co_await run_terminal_gui(std::move(first.options), std::move(first.command), false);
  };
  spawn_startup_task(body(ssh), nullptr);
  show_configuration_warnings();
  return run_message_loop();
}

errors::Result<void> start_serial(const gui_subcommands::SerialCommand& serial) {
  if (serial.class_name) window_defaults::set_window_class(*serial.class_name);
  if (serial.position) window_defaults::set_window_position(*serial.position);
  const auto config = config::state::current_config();
  auto mux = setup_mux(*config, std::nullopt, std::nullopt);
  if (!mux) return std::unexpected(mux.error());
  install_term_windows();
  auto front_end = frontend::GuiFrontEnd::try_new();
  if (!front_end) return std::unexpected(front_end.error());
  start_display_ahead(*config::state::current_config());
  prepare_first_window_fonts();

  auto body = [](gui_subcommands::SerialCommand serial) -> executor::Task<errors::Result<void>> {
    config::SerialDomain record;
    record.name = "Serial Port " + serial.port;
    record.port = serial.port;
    if (serial.baud) record.baud = *serial.baud;
    auto domain = mux::LocalDomain::for_serial_port(
        record, []() -> term::SharedTerminalConfiguration { return std::make_shared<mux::TermConfig>(); });
    serial_subcommand_domain() = domain;
    mux::Mux::get()->add_domain(domain);
    gui_subcommands::StartCommand options;
    options.domain = record.name;
    options.class_name = serial.class_name;
    options.position = serial.position;
    options.no_auto_connect = true;
    options.always_new_process = true;
    co_return co_await run_terminal_gui(std::move(options), std::nullopt, false);
  };
  // Held until the port is open: a port that cannot be opened leaves the
  // Mux empty, which would otherwise end the program as a success.
  spawn_startup_task(body(serial), std::make_unique<mux::Activity>());
  show_configuration_warnings();
  auto looped = run_message_loop();
  if (!looped) return looped;
  return {};
}

}  // namespace

errors::Result<SubCommand> choose_subcommand(const Opt& opt, const config::Config& config) {
  if (opt.cmd) return blocking_as_start(*opt.cmd);
  cmdline::Command definition("corvane-gui");
  gui_subcommands::add_gui_subcommands(definition);
  auto failed = [&definition](cmdline::ParseError error) -> errors::Result<SubCommand> {
    if (error.usage.empty()) error.usage = cmdline::usage_line({&definition});
    return errors::failf("parsing the default_gui_startup_args config: {}", cmdline::render(error));
  };
  auto matches = cmdline::parse(definition, config.default_gui_startup_args);
  if (!matches) return failed(matches.error());
  auto sub = SubCommand::from_matches(*matches);
  if (!sub) return failed(sub.error());
  return blocking_as_start(std::move(*sub));
}

errors::Result<void> start_terminal_gui(const gui_subcommands::StartCommand& options,
                                        const std::optional<std::string>& default_domain_name) {
  if (options.class_name) window_defaults::set_window_class(*options.class_name);
  if (options.position) window_defaults::set_window_position(*options.position);
  auto config = config::state::current_config();

  std::optional<pty::CommandBuilder> command;
  if (!options.prog.empty() || options.cwd) {
    std::optional<std::vector<std::string>> prog;
    if (!options.prog.empty()) prog = options.prog;
    std::optional<std::string> default_cwd;
    if (config->default_cwd) default_cwd = config->default_cwd->string();
    auto built = config::build_prog(config::child_process_options(*config), prog, config->default_prog,
                                    default_cwd);
    if (!built) return std::unexpected(built.error());
    if (options.cwd) {
      std::filesystem::path cwd(*options.cwd);
      if (cwd.is_relative()) {
        std::error_code error;
        const auto here = std::filesystem::current_path(error);
        if (error) return std::unexpected(errors::system_error("reading the current directory", error.value()));
        cwd = here / cwd;
      }
      built->cwd(cwd.string());
    }
    command = std::move(*built);
  }

  auto mux = setup_mux(*config, default_domain_name, options.workspace);
  if (!mux) return std::unexpected(mux.error());

  const auto outcome = offer_to_running_gui(options, command, config);
  if (outcome.handed_off) return {};
  const bool should_publish = outcome.should_publish;

  install_term_windows();
  auto front_end = frontend::GuiFrontEnd::try_new();
  if (!front_end) return std::unexpected(front_end.error());
  start_display_ahead(*config::state::current_config());
  prepare_first_window_fonts();

  spawn_startup_task(run_terminal_gui(options, std::move(command), should_publish),
                     std::make_unique<mux::Activity>());
  show_configuration_warnings();
  auto looped = run_message_loop();
  if (!looped) return looped;
  return {};
}

errors::Result<void> run(const std::vector<std::string>& args,
                         frame_decoder::ProcessDecoderPool& image_decoders) {
  auto opt = parse_command_line(args);
  if (!opt) {
    const std::string text = cmdline::render(opt.error());
    std::fputs(text.c_str(), opt.error().is_request() ? stdout : stderr);
    std::fflush(nullptr);
    std::_Exit(opt.error().exit_status());
  }

  lua_api::bootstrap(lua_api::program_lua_modules());
  // Before the configuration loads, so that its own measurements count; and
  // before the GL driver's libraries open, whose loading holds the lock that
  // starting the statistics thread takes.
  if (auto started = gui::stats::Stats::init(); !started) return started;
  // The GL driver's libraries are opened on a thread of their own while the
  // configuration, the mux, the fonts and the shell start. The front end of
  // the configuration is not known yet: the software driver is opened when
  // the environment or the machine says it will be used. Once the X
  // connection is there, the same thread makes the first window's context
  // and compiles and first draws the glyph programs in it.
  if (may_open_window(*opt)) {
    gui::render::gl::keep_program_binaries_in(startup_env::cache_dir() / "gl");
    window::egl::set_context_warm_up(gui::render_state::warm_up_gl_context);
    window::egl::start_driver_preload({.software_driver = window::egl::software_driver_expected(false)});
  }
  // Not built yet, and left out: the setup functions of the corvane.gui
  // module (window-system and GUI functions).
  lua_support::add_context_setup_func(gui::stats::register_metrics_module);

  pty::UmaskSaver umask_guard;
  config::state::CommonInitOptions init;
  if (opt->config_file) init.config_file = std::filesystem::path(*opt->config_file);
  for (const auto& [name, value] : opt->config_override) init.overrides.push_back({name, value});
  init.skip_config = opt->skip_config;
  if (auto started = lua_api::common_init(init); !started) return started;

  auto config = config::state::current_config();
  if (config->default_ssh_auth_sock) startup_env::env_set("SSH_AUTH_SOCK", *config->default_ssh_auth_sock);
  // Likewise fontconfig's caches, once the configuration no longer writes
  // the environment that fontconfig reads.
  if (may_open_window(*opt)) font::locate::start_fontconfig_warmup();

  auto sub = choose_subcommand(*opt, *config);
  if (!sub) return std::unexpected(sub.error());

  if (logging::max_level() >= logging::Level::Trace) {
    dynamic_value::Value dumped = config->to_dynamic();
    redact_environments(dumped);
    Opt shown = *opt;
    for (auto& [name, value] : shown.config_override) {
      if (name.find("set_environment_variables") != std::string::npos) value = std::string(config::kRedacted);
    }
    config::RedactSecrets redacting;
    logging::trace(kGuiLogTarget, "Using configuration: {}\nopts: {}", dynamic_value::pretty_debug_text(dumped),
                   dynamic_value::pretty_debug_text(shown));
  }

  return std::visit(
      [&image_decoders](const auto& chosen) -> errors::Result<void> {
        using V = std::decay_t<decltype(chosen)>;
        if constexpr (std::is_same_v<V, gui_subcommands::Start>) {
          auto started = start_terminal_gui(chosen.options, std::nullopt);
          image_decoders.stop();
          blob_store::clear_storage();
          return started;
        } else if constexpr (std::is_same_v<V, gui_subcommands::Connect>) {
          gui_subcommands::StartCommand options;
          options.prog = chosen.options.prog;
          options.class_name = chosen.options.class_name;
          options.workspace = chosen.options.workspace;
          options.position = chosen.options.position;
          options.domain = chosen.options.domain_name;
          options.new_tab = chosen.options.new_tab;
          options.always_new_process = true;
          options.attach = true;
          auto connected = start_terminal_gui(options, chosen.options.domain_name);
          image_decoders.stop();
          blob_store::clear_storage();
          return connected;
        } else if constexpr (std::is_same_v<V, gui_subcommands::Ssh>) {
          return start_ssh(chosen.options);
        } else if constexpr (std::is_same_v<V, gui_subcommands::Serial>) {
          return start_serial(chosen.options);
        } else if constexpr (std::is_same_v<V, gui_subcommands::LsFonts>) {
          return listings::ls_fonts(chosen.options);
        } else if constexpr (std::is_same_v<V, gui_subcommands::ShowKeys>) {
          return listings::show_keys(chosen.options);
        } else {
          return errors::fail("blocking-start reached the subcommand dispatch");
        }
      },
      sub->value);
}

int gui_main(int argc, char** argv) {
  // Before the pane and decoder threads that would each take an arena.
  mux::bound_heap_arenas();
  // Its end joins the decoder threads before the statics they use go.
  frame_decoder::ProcessDecoderPool image_decoders;
  lua_support::mark_lua_main_thread();
  // The GUI thread's slots are made before the GL driver's libraries open:
  // registering a thread-local's destructor takes the loader's lock, which
  // the opening holds for tens of milliseconds while libLLVM maps.
  (void)window::Connection::get();
  (void)frontend::try_front_end();
  (void)window::GuiTimers::this_thread();
  metrics::make_thread_shorthands();
  lua_gui::register_gui_module();
  config::state::set_config_error_callback(
      [](std::string_view text) { mux::show_configuration_error_window(text); });
  install_panic_notifier();
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (auto ran = run(args, image_decoders); !ran) terminate_with_error(ran.error());
  // The GL driver's libraries finish opening before the process ends: a
  // start that handed its command to a running GUI ends early, and exit()
  // tearing down libLLVM's statics while the opening thread still built
  // them ended it in "LLVM ERROR: inconsistency in registered CommandLine
  // options".
  window::egl::wait_for_driver_preload();
  const bool ssh_failed = ssh_subcommand_domain() && (ssh_subcommand_domain()->last_connection_failed() ||
                                                      ssh_subcommand_domain()->connection_lost());
  ssh_subcommand_domain().reset();
  const bool serial_lost =
      serial_subcommand_domain() && serial_subcommand_domain()->serial_device_lost();
  serial_subcommand_domain().reset();
  mux::Mux::shutdown();
  frontend::shutdown_front_end();
  if (ssh_failed) return leave_after_ssh_sessions(kSshConnectionFailedStatus);
  if (serial_lost) return leave_after_ssh_sessions(kLostDeviceStatus);
  return leave_after_ssh_sessions(mux_client::lost_server_took_last_window() ? kLostServerStatus : 0);
}

}  // namespace gui::app
