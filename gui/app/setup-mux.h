#pragma once

// The process-wide Mux of a GUI process: the local domain "local", this
// GUI's client identity, the active workspace, the configured domains (unix,
// TLS and SSH client domains, remote SSH, WSL, exec and serial domains) and
// the default domain.
// Called once, before any window exists.
//
//   auto mux = gui::app::setup_mux(*config, std::nullopt, options.workspace);

#include <memory>
#include <optional>
#include <string>

#include "config/schema/config.h"
#include "errors/error.h"
#include "mux/registry/mux.h"

namespace gui::app {

inline constexpr std::string_view kLocalDomainName = "local";
inline constexpr std::string_view kDefaultWorkspace = "default";

// Fails with "desired default domain '{}' was not found in mux!?" when the
// chosen default domain (the argument, else default_domain, else "local")
// does not exist.
errors::Result<std::shared_ptr<mux::Mux>> setup_mux(const config::Config& config,
                                                    const std::optional<std::string>& default_domain_name,
                                                    const std::optional<std::string>& default_workspace_name);

}  // namespace gui::app
