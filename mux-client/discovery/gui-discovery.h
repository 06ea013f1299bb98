#pragma once

// Finding a running GUI and handing it a start request. Every GUI serves
// the protocol on "gui-sock-<pid>" in the runtime directory;
// `discover_gui_sockets` lists those that answer, oldest first, and removes
// sockets that refuse connections once they are older than a second.
// `client_start_gui_task` runs over a client connected to one: it checks
// that the running GUI speaks our codec, is the same executable and reads
// the same configuration file, then asks it to spawn the command (in the
// window of the current pane when a new tab is wanted).
//
//   auto client = Client::make_new(std::nullopt, domain, false, ui, true);
//   auto spawned = co_await client_start_gui_task(*client, ui, request);

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "codec/payloads/spawn-payloads.h"
#include "config/state/config-handle.h"
#include "executor/task/task.h"
#include "mux-client/client/client.h"

namespace mux_client {

std::vector<std::filesystem::path> discover_gui_sockets(const std::filesystem::path& runtime_dir);

// Whether nobody serves `socket` any more: a connection there is refused,
// or the socket itself is gone, as a GUI that died leaves it.
bool socket_refuses(const std::filesystem::path& socket);

struct GuiStartRequest {
  std::optional<pty::CommandBuilder> command;
  config::SpawnTabDomain domain{config::SpawnTabDomain::Kind::DefaultDomain, {}, 0};
  std::optional<std::string> workspace;
  bool new_tab = false;
  config::state::ConfigHandle config = config::state::ConfigHandle::default_config();
  // This program's executable; none: /proc/self/exe.
  std::optional<std::filesystem::path> own_executable;
};

inline constexpr std::string_view kDifferentExecutable =
    "Running GUI is a different executable from us, will start a new one";
inline constexpr std::string_view kDifferentConfig =
    "Running GUI has different config from us, will start a new one";

// Whether an offer failed because the running GUI is another executable or
// reads another configuration: then the new GUI publishes no link of its
// own (its start mode becomes NoConnectNoPublish).
bool offer_found_other_gui(const errors::Error& error);

executor::Task<errors::Result<codec::SpawnResponse>> client_start_gui_task(
    Client client, mux::ConnectionUI ui, GuiStartRequest request);

// The version check of an attach: the codec version (given up after 60
// seconds), then the client's id; a failure is shown in `ui` in words.
executor::Task<errors::Result<codec::GetCodecVersionResponse>> check_server_version(
    const Client& client, const mux::ConnectionUI& ui);

}  // namespace mux_client
