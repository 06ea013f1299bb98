/*
 * Gives the client's code shared compile-time names for the targets it passes to its logging
 * calls, so that files logging on one subject agree on the spelling, and inline constexpr lets
 * many files include them.
 */
#pragma once

// Log targets of the multiplexer client.

#include <string_view>

namespace mux_client {

inline constexpr std::string_view kClientLogTarget = "corvane_client::client";
inline constexpr std::string_view kDomainLogTarget = "corvane_client::domain";
inline constexpr std::string_view kDiscoveryLogTarget = "corvane_client::discovery";
inline constexpr std::string_view kClientPaneLogTarget = "corvane_client::pane::clientpane";
inline constexpr std::string_view kRenderableLogTarget = "corvane_client::pane::renderable";
inline constexpr std::string_view kMouseStateLogTarget = "corvane_client::pane::mousestate";
inline constexpr std::string_view kConnUiLogTarget = "mux::connui";

}  // namespace mux_client
