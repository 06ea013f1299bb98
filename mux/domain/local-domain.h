#pragma once

// LocalDomain: the domain of programs on this machine. It opens a
// pseudo-terminal, starts the prepared command on it, builds the terminal
// and the LocalPane over it and files the pane with the registry. The
// programs create one named "local" (the default domain), one per
// configured WSL domain, exec domain and serial port, named after the
// entry. Apart from the serial pty system chosen at creation, a domain
// learns what kind it is by looking its name up in the options each time it
// prepares a command or a label.
//
//   auto local = std::make_shared<mux::LocalDomain>("local", make_term_config);
//   auto pane = co_await local->spawn_pane(size, std::nullopt, std::nullopt);

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "config/domains/exec-domain.h"
#include "config/domains/serial-domain.h"
#include "mux/domain/domain.h"
#include "pty/system/pty-system.h"
#include "term/terminal/terminal-configuration.h"

namespace mux {

// Where the domain looks for a sandbox, and the program that leaves it.
struct SandboxPaths {
  std::string flatpak_info = "/.flatpak-info";
  std::string flatpak_spawn = "flatpak-spawn";
};

class LocalDomain final : public Domain {
 public:
  // Gives each new pane's terminal its options; without one the terminal
  // takes the defaults.
  using TerminalConfigurationFactory = std::function<term::SharedTerminalConfiguration()>;

  // With the native pty system and the next domain id.
  explicit LocalDomain(std::string name, TerminalConfigurationFactory terminal_config = {});
  LocalDomain(std::string name, std::unique_ptr<pty::PtySystem> pty_system,
              TerminalConfigurationFactory terminal_config = {});

  static std::shared_ptr<LocalDomain> for_wsl_domain(const config::WslDomain& wsl,
                                                     TerminalConfigurationFactory terminal_config = {});
  static std::shared_ptr<LocalDomain> for_exec_domain(const config::ExecDomain& exec,
                                                      TerminalConfigurationFactory terminal_config = {});
  // The device `port`, else the one named like the entry, at `baud` (else 9600).
  static std::shared_ptr<LocalDomain> for_serial_port(const config::SerialDomain& serial,
                                                      TerminalConfigurationFactory terminal_config = {});

  // ---- Domain
  executor::Task<errors::Result<std::shared_ptr<Pane>>> spawn_pane(
      TerminalSize size, std::optional<pty::CommandBuilder> command,
      std::optional<std::string> command_dir) override;
  bool spawnable() const override { return true; }
  bool runs_on_this_machine() const override { return true; }
  bool detachable() const override { return false; }
  DomainId domain_id() const override { return id_; }
  std::string domain_name() const override { return name_; }
  executor::Task<std::string> domain_label() const override;
  executor::Task<errors::Result<void>> attach(std::optional<WindowId>) override;
  errors::Result<void> detach() override;
  AttachState state() const override { return AttachState::Attached; }

  // ---- command preparation (local-command.cpp)
  std::optional<config::WslDomain> find_wsl_domain() const;
  std::optional<config::ExecDomain> find_exec_domain() const;
  // The command to start: the configuration's defaults, the pane's
  // variables, then the adaptation to the kind of domain.
  executor::Task<errors::Result<pty::CommandBuilder>> build_command(
      std::optional<pty::CommandBuilder> command, std::optional<std::string> command_dir,
      PaneId pane) const;
  executor::Task<errors::Result<pty::CommandBuilder>> adapt_command(pty::CommandBuilder command) const;

  // A pane that shows `why` as a program that could not start shows its
  // error, and has ended as that program does; `description` names what was
  // asked for in its exit message.
  errors::Result<std::shared_ptr<Pane>> failed_pane(TerminalSize size, std::string why,
                                                    std::string description);

  // Whether a serial device this domain opened has gone away since.
  bool serial_device_lost() const;

  // For tests: where the flatpak sandbox is recognised and left.
  void set_sandbox_paths(SandboxPaths paths) { sandbox_ = std::move(paths); }

 private:
  // The pseudo-terminal, the program and the pane for a prepared command.
  errors::Result<std::shared_ptr<Pane>> start_pane(PaneId pane_id, TerminalSize size,
                                                   pty::CommandBuilder command);
  errors::Result<pty::PseudoTerminalPair> open_pty(TerminalSize size);
  // The pane over `pair`, running `child`, or showing why it did not start.
  errors::Result<std::shared_ptr<Pane>> make_pane(PaneId pane_id, TerminalSize size,
                                                  pty::PseudoTerminalPair pair,
                                                  errors::Result<std::unique_ptr<pty::Child>> child,
                                                  std::string description);

  std::string name_;
  mutable std::mutex pty_system_mutex_;
  std::unique_ptr<pty::PtySystem> pty_system_;
  TerminalConfigurationFactory terminal_config_;
  DomainId id_;
  SandboxPaths sandbox_;
};

// The variables set on the command itself (not inherited), for domains
// that pass them on; entries that are not UTF-8 are left out.
std::map<std::string, std::string> explicit_env_map(const pty::CommandBuilder& command);

}  // namespace mux
