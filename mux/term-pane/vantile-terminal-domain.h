#pragma once

// The domain under which in-process panes are registered. It makes no panes
// of its own: spawning a tab or splitting with a new pane fails, while a
// split that moves an existing pane beside an in-process one works as in any
// domain. Each run of the in-process session runner registers one.

#include <string>

#include "mux/domain/domain.h"

namespace mux {

class VantileTerminalDomain final : public Domain {
 public:
  // The name and label of every such domain.
  static constexpr std::string_view kName = "VantileTerminalDomain";

  explicit VantileTerminalDomain(DomainId id) : id_(id) {}

  // Fails with "cannot spawn panes in a VantileTerminalPane".
  executor::Task<errors::Result<std::shared_ptr<Pane>>> spawn_pane(
      TerminalSize size, std::optional<pty::CommandBuilder> command,
      std::optional<std::string> command_dir) override;

  bool spawnable() const override { return false; }
  bool detachable() const override { return false; }
  DomainId domain_id() const override { return id_; }
  std::string domain_name() const override { return std::string(kName); }
  executor::Task<std::string> domain_label() const override;
  // Fails with "detach not implemented for VantileTerminalDomain".
  errors::Result<void> detach() override;

 private:
  DomainId id_;
};

}  // namespace mux
