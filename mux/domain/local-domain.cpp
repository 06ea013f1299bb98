// LocalDomain: creation, spawning a pane, the label, attaching.

#include "mux/domain/local-domain.h"

#include "config/frontend/version-info.h"
#include "logging/log.h"
#include "lua-support/events.h"
#include "lua-support/main-thread.h"
#include "mux/domain/descriptor-room.h"
#include "mux/domain/failed-spawn.h"
#include "mux/domain/lua-callback.h"
#include "mux/local/local-pane.h"
#include "mux/local/pane-writer.h"
#include "mux/log-targets.h"
#include "mux/registry/mux.h"
#include "pty/native/native-pty-system.h"
#include "pty/serial/serial-pty.h"
#include "term/terminal/terminal.h"

namespace mux {
namespace {

// What the terminal answers when asked which program it is.
constexpr std::string_view kTermProgram = "Corvane";

// "\"<command line>\" in domain \"<name>\"", the user's shell for the
// default program.
std::string describe(const pty::CommandBuilder& command, std::string_view domain) {
  std::string line;
  if (auto rendered = command.as_unix_command_line()) {
    // An empty rendering means no program was named, so the shell takes its place: with /bin/zsh
    // as the shell and a domain called local, the result is "/bin/zsh" in domain "local".
    line = rendered->empty() ? command.get_shell() : std::move(*rendered);
  } else {
    // The failure becomes part of the text instead of being returned, so a command that cannot be
    // rendered still gets a description and the spawn goes on.
    line = "error rendering command line: " + rendered.error().to_string();
  }
  return fmt::format("\"{}\" in domain \"{}\"", line, domain);
}

// The label computed by the script function registered under `event`.
executor::Task<errors::Result<std::string>> call_label_function(std::string event,
                                                                std::string name) {
  // The callback only hands the context out, because the handler may wait and the context has to
  // stay usable after the callback has returned.
  lua_support::LuaContext lua =
      lua_support::with_lua_config_on_main_thread([](lua_support::LuaContext c) { return c; });
  if (!lua) co_return errors::fail("missing lua context");
  std::string label;
  // Named, not temporaries of the co_await expression: g++ 12 destroys
  // such temporaries twice.
  lua_support::EventArgs args = [name](lua_State* S) {
    // Pushed with its length, so a name holding a zero byte arrives whole. The 1 returned is the
    // number of arguments the handler is resumed with.
    lua_pushlstring(S, name.data(), name.size());
    return 1;
  };
  // Capturing label by reference is sound because it lives in this coroutine's frame, which stays
  // in place while the co_await below is suspended.
  std::function<errors::Result<void>(lua_State*)> read =
      [&label](lua_State* L) -> errors::Result<void> {
    // Compares the exact type, since lua_isstring would also accept numbers. A handler returning
    // 42 is an error, and so is nil, which call_first_handler supplies when no handler is
    // registered.
    if (lua_type(L, -1) != LUA_TSTRING) {
      return errors::failf("error converting Lua {} to String", lua_support::kind_name(L, -1));
    }
    std::size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    // The bytes belong to Lua and are only good while the value is on the stack, so they are
    // copied out here.
    label.assign(text, length);
    return {};
  };
  auto called = co_await call_first_handler(lua, event, std::move(args), std::move(read));
  if (!called) co_return std::unexpected(std::move(called.error()));
  co_return label;
}

}  // namespace

LocalDomain::LocalDomain(std::string name, TerminalConfigurationFactory terminal_config)
    : LocalDomain(std::move(name), pty::local_pty_system(), std::move(terminal_config)) {}

LocalDomain::LocalDomain(std::string name, std::unique_ptr<pty::PtySystem> pty_system,
                         TerminalConfigurationFactory terminal_config)
    : name_(std::move(name)),
      pty_system_(std::move(pty_system)),
      terminal_config_(std::move(terminal_config)),
      id_(alloc_domain_id()) {}

// Only the name is carried over. The rest of the entry is found again by that name when a command
// or label is prepared, so the domain must keep the entry's exact name.
std::shared_ptr<LocalDomain> LocalDomain::for_wsl_domain(const config::WslDomain& wsl,
                                                         TerminalConfigurationFactory terminal_config) {
  return std::make_shared<LocalDomain>(wsl.name, std::move(terminal_config));
}

std::shared_ptr<LocalDomain> LocalDomain::for_exec_domain(const config::ExecDomain& exec,
                                                          TerminalConfigurationFactory terminal_config) {
  return std::make_shared<LocalDomain>(exec.name, std::move(terminal_config));
}

std::shared_ptr<LocalDomain> LocalDomain::for_serial_port(const config::SerialDomain& serial,
                                                          TerminalConfigurationFactory terminal_config) {
  auto system = std::make_unique<pty::SerialPtySystem>(serial.port.value_or(serial.name));
  // Set while the concrete type is still at hand; once moved into the domain the system is held as
  // a plain PtySystem. Without a configured rate the system keeps its default.
  if (serial.baud) system->baud = static_cast<std::uint32_t>(*serial.baud);
  return std::make_shared<LocalDomain>(serial.name, std::move(system), std::move(terminal_config));
}

bool LocalDomain::serial_device_lost() const {
  std::lock_guard lock(pty_system_mutex_);
  // The pointer form of dynamic_cast gives null for another kind of pty system, so a domain that
  // is not serial answers false.
  const auto* serial = dynamic_cast<const pty::SerialPtySystem*>(pty_system_.get());
  return serial && serial->device_lost();
}

executor::Task<errors::Result<std::shared_ptr<Pane>>> LocalDomain::spawn_pane(
    TerminalSize size, std::optional<pty::CommandBuilder> command,
    std::optional<std::string> command_dir) {
  // Taken first: the id is used up even when the spawn fails.
  const PaneId pane_id = alloc_pane_id();
  auto prepared = co_await build_command(std::move(command), std::move(command_dir), pane_id);
  if (!prepared) co_return std::unexpected(std::move(prepared.error()).add_context("build_command"));
  if (auto room = check_descriptor_room(*prepared); !room)
    co_return std::unexpected(std::move(room.error()));
  // start_pane consumes the command, but the error built below still needs it, so a copy is kept.
  const pty::CommandBuilder asked = *prepared;
  auto started = start_pane(pane_id, size, std::move(*prepared));
  // Another spawn may have taken the last descriptors since the check.
  if (!started && started.error().kind() == errors::ErrorKind::TooManyOpenFiles) {
    // The original error is replaced in the result, so the log is the place where it survives.
    logging::debug(kDomainLogTarget, "spawn of pane {}: {}", pane_id, started.error().to_string());
    co_return std::unexpected(too_many_open_files(asked));
  }
  co_return started;
}

errors::Result<pty::PseudoTerminalPair> LocalDomain::open_pty(TerminalSize size) {
  // Held for the opening alone: concurrent spawns take turns at the pty system, and the lock is
  // released before the program starts.
  std::lock_guard lock(pty_system_mutex_);
  auto pty_size = pty_size_of(size);
  if (!pty_size) return std::unexpected(std::move(pty_size.error()));
  return pty_system_->openpty(*pty_size);
}

errors::Result<std::shared_ptr<Pane>> LocalDomain::start_pane(PaneId pane_id, TerminalSize size,
                                                              pty::CommandBuilder command) {
  auto pair = open_pty(size);
  if (!pair) return std::unexpected(std::move(pair.error()));
  // Must come before spawn_command, which takes the command by move.
  std::string description = describe(command, name_);
  auto child = pair->slave->spawn_command(std::move(command));
  // Running out of descriptors is the one start failure handed back as an error, for spawn_pane to
  // reword. Others, such as a program that does not exist, travel on inside child and become a
  // pane showing the error.
  if (!child && child.error().kind() == errors::ErrorKind::TooManyOpenFiles) {
    return std::unexpected(std::move(child.error()));
  }
  return make_pane(pane_id, size, std::move(*pair), std::move(child), std::move(description));
}

// Follows the same path as a failed start, with an error in the child's place. A pseudo-terminal
// is opened all the same, because the pane's terminal and writer are built over it.
errors::Result<std::shared_ptr<Pane>> LocalDomain::failed_pane(TerminalSize size, std::string why,
                                                               std::string description) {
  const PaneId pane_id = alloc_pane_id();
  auto pair = open_pty(size);
  if (!pair) return std::unexpected(std::move(pair.error()));
  return make_pane(pane_id, size, std::move(*pair), std::unexpected(errors::Error(std::move(why))),
                   std::move(description));
}

errors::Result<std::shared_ptr<Pane>> LocalDomain::make_pane(
    PaneId pane_id, TerminalSize size, pty::PseudoTerminalPair pair,
    errors::Result<std::unique_ptr<pty::Child>> child, std::string description) {
  auto taken = pair.master->take_writer();
  if (!taken) {
    // The program is already running here, so it is killed rather than left without a pane. The
    // result of the kill is dropped in favour of the error that caused it.
    if (child) (void)(*child)->kill();
    return std::unexpected(std::move(taken.error()));
  }
  // Shared because two parties write through it: the terminal, for its replies, and the pane.
  auto writer = std::make_shared<SharedPaneWriter>(std::move(*taken));

  // The factory is called anew for each pane, so a pane gets the options the factory gives at that
  // moment.
  auto terminal = term::Terminal::create(
      size, terminal_config_ ? terminal_config_() : term::default_terminal_configuration(),
      std::string(kTermProgram), std::string(config::version_info()), pane_writer_sink(writer));
  if (!terminal) {
    if (child) (void)(*child)->kill();
    return std::unexpected(std::move(terminal.error()));
  }

  std::unique_ptr<pty::Child> process;
  std::unique_ptr<pty::MasterPty> master;
  if (child) {
    process = std::move(*child);
    master = std::move(pair.master);
  } else {
    // The terminal echoes the text back, so the pane shows why it is empty;
    // the pane then ends as a program that exited with code 1.
    (void)writer->write_all(child.error().to_string());
    process = std::make_unique<FailedProcessSpawn>();
    master = std::make_unique<LockedMasterPty>(std::move(pair.master));
  }

  // From here the pane owns the terminal, the process, the master side and the writer.
  auto pane = LocalPane::create(pane_id, std::move(*terminal), std::move(process), std::move(master),
                                std::move(writer), id_, std::move(description));
  if (auto added = Mux::get()->add_pane(pane); !added) return std::unexpected(added.error());
  // Until the parent's copy of the slave closes, the pane's output never ends.
  pair.slave.reset();
  return std::shared_ptr<Pane>(std::move(pane));
}

// Looks the name up on each call, exec entries before WSL ones, and falls back to the domain's
// name whenever no usable label is found.
executor::Task<std::string> LocalDomain::domain_label() const {
  if (auto exec = find_exec_domain()) {
    if (!exec->label) co_return name_;
    if (const auto* value = exec->label->as_value()) {
      if (const auto* text = value->as_string()) co_return *text;
      // A fixed label that is not a string, a number for instance, is ignored without an error.
      co_return name_;
    }
    auto label = co_await call_label_function(*exec->label->as_func(), name_);
    if (!label) {
      // A failing script function costs only its label: the error is logged and the caller still
      // gets a name to show.
      logging::error(kDomainLogTarget, "Error while calling label function for ExecDomain `{}`: {}",
                     name_, label.error());
      co_return name_;
    }
    co_return std::move(*label);
  }
  // An entry named work with distribution Debian is labelled Debian; without a distribution the
  // label is work.
  if (auto wsl = find_wsl_domain()) co_return wsl->distribution.value_or(name_);
  co_return name_;
}

// There is nothing to connect to, as state() reports Attached from the start, so this succeeds at
// once for any window.
executor::Task<errors::Result<void>> LocalDomain::attach(std::optional<WindowId>) {
  co_return errors::Result<void>{};
}

// Agrees with detachable(), which returns false.
errors::Result<void> LocalDomain::detach() {
  return errors::fail("detach not implemented for LocalDomain");
}

}  // namespace mux
