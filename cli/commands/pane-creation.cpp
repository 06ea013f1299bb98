// split-pane, spawn and move-pane-to-new-tab.

#include <unistd.h>

#include "cli/app/init-config.h"
#include "cli/app/log-targets.h"
#include "cli/commands/pane-commands.h"
#include "cli/commands/pane-walk.h"
#include "codec/pdu/pdu.h"
#include "logging/log.h"
#include "mux/pane/unknown-ids.h"
#include "utf8/validate.h"

#include <fmt/format.h>

namespace cli {
namespace {

errors::Result<std::optional<std::string>> resolve_command_dir(const std::optional<std::string>& cwd) {
  if (!cwd) return std::optional<std::string>();
  std::error_code error;
  const auto current = std::filesystem::current_path(error);
  if (error) return errors::fail(error.message());
  auto joined = join_command_dir(current.string(), *cwd);
  if (!joined) return std::unexpected(std::move(joined.error()));
  return std::optional<std::string>(std::move(*joined));
}

std::optional<pty::CommandBuilder> command_from(const std::vector<std::string>& prog) {
  if (prog.empty()) return std::nullopt;
  return pty::CommandBuilder::from_argv(prog);
}

executor::Task<errors::Result<std::optional<mux::WindowId>>> window_of_pane(
    const mux_client::Client& client, mux::PaneId pane) {
  auto listing = co_await client.list_panes();
  if (!listing) co_return std::unexpected(std::move(listing.error()));
  for (const mux::PaneEntry* entry : walk_panes(*listing)) {
    if (entry->pane_id == pane) co_return std::optional<mux::WindowId>(entry->window_id);
  }
  co_return std::optional<mux::WindowId>();
}

template <class Reply>
void log_reply(std::string_view target, const Reply& reply) {
  if (logging::enabled(logging::Level::Debug, target)) {
    logging::debug(target, "{}", fmt::format("{}", codec::Pdu(reply)));
  }
}

}  // namespace

mux::SplitRequest split_request(const SplitPane& options) {
  mux::SplitRequest request;
  if (options.left) {
    request.direction = mux::SplitDirection::Horizontal;
    request.target_is_second = false;
  } else if (options.right) {
    request.direction = mux::SplitDirection::Horizontal;
    request.target_is_second = true;
  } else {
    request.direction = options.horizontal ? mux::SplitDirection::Horizontal : mux::SplitDirection::Vertical;
    request.target_is_second = !options.top;
  }
  request.top_level = options.top_level;
  if (options.cells) {
    request.size = mux::SplitSize::cells(static_cast<std::size_t>(*options.cells));
  } else {
    request.size = mux::SplitSize::percent(options.percent.value_or(50));
  }
  return request;
}

errors::Result<std::string> join_command_dir(const std::string& current, const std::string& cwd) {
  std::string joined;
  if (!cwd.empty() && cwd.front() == '/') {
    joined = cwd;
  } else {
    joined = current;
    if (joined.empty() || joined.back() != '/') joined.push_back('/');
    joined += cwd;
  }
  if (!utf8::is_valid(joined)) return errors::fail("path is not representable as String");
  return joined;
}

executor::Task<errors::Result<void>> run_split_pane(mux_client::Client client, SplitPane options) {
  auto pane = co_await client.resolve_pane_id(options.pane_id);
  if (!pane) co_return std::unexpected(std::move(pane.error()));
  auto dir = resolve_command_dir(options.cwd);
  if (!dir) co_return std::unexpected(std::move(dir.error()));
  codec::SplitPane request;
  request.pane_id = *pane;
  request.split_request = split_request(options);
  request.command = command_from(options.prog);
  request.command_dir = *dir;
  request.domain = config::SpawnTabDomain{config::SpawnTabDomain::Kind::CurrentPaneDomain, {}, 0};
  request.move_pane_id = options.move_pane_id;
  auto reply = co_await client.split_pane(std::move(request));
  if (!reply) co_return std::unexpected(std::move(reply.error()));
  log_reply(kSplitPaneLogTarget, *reply);
  co_return write_stdout(std::to_string(reply->pane_id) + "\n");
}

executor::Task<errors::Result<void>> run_spawn(mux_client::Client client, GlobalOptions global,
                                               SpawnCommand options) {
  auto config = init_config(global, ConfigUse::CliSubcommand);
  if (!config) co_return std::unexpected(std::move(config.error()));
  std::optional<mux::WindowId> window;
  if (!options.new_window) {
    if (options.window_id) {
      window = options.window_id;
    } else {
      auto pane = co_await client.resolve_pane_id(options.pane_id);
      if (!pane) co_return std::unexpected(std::move(pane.error()));
      auto found = co_await window_of_pane(client, *pane);
      if (!found) co_return std::unexpected(std::move(found.error()));
      // A pane the server does not have names no window: a new window
      // would be a surprise, as the request named a tab beside that pane.
      if (!*found) co_return mux::no_such_pane(*pane);
      window = *found;
    }
  }
  codec::SpawnV2 request;
  request.workspace = options.workspace ? *options.workspace
                                        : (*config)->default_workspace.value_or("default");
  request.size.rows = (*config)->initial_rows;
  request.size.cols = (*config)->initial_cols;
  request.size.pixel_width = request.size.cols * 8;
  request.size.pixel_height = request.size.rows * 16;
  request.size.dpi = 0;
  request.domain = options.domain_name
                       ? config::SpawnTabDomain::domain_name(*options.domain_name)
                       : config::SpawnTabDomain{config::SpawnTabDomain::Kind::DefaultDomain, {}, 0};
  request.window_id = window;
  request.command = command_from(options.prog);
  auto dir = resolve_command_dir(options.cwd);
  if (!dir) co_return std::unexpected(std::move(dir.error()));
  request.command_dir = *dir;
  auto reply = co_await client.spawn_v2(std::move(request));
  if (!reply) co_return std::unexpected(std::move(reply.error()));
  log_reply(kSpawnCommandLogTarget, *reply);
  co_return write_stdout(std::to_string(reply->pane_id) + "\n");
}

executor::Task<errors::Result<void>> run_move_pane_to_new_tab(mux_client::Client client,
                                                              MovePaneToNewTab options) {
  auto pane = co_await client.resolve_pane_id(options.pane_id);
  if (!pane) co_return std::unexpected(std::move(pane.error()));
  std::optional<mux::WindowId> window;
  if (!options.new_window) {
    if (options.window_id) {
      window = options.window_id;
    } else {
      auto found = co_await window_of_pane(client, *pane);
      if (!found) co_return std::unexpected(std::move(found.error()));
      window = *found;
    }
  }
  // Named: g++ 12 destroys a temporary in a co_await argument twice.
  codec::MovePaneToNewTab request{*pane, window, options.workspace};
  auto reply = co_await client.move_pane_to_new_tab(std::move(request));
  if (!reply) co_return std::unexpected(std::move(reply.error()));
  log_reply(kMovePaneLogTarget, *reply);
  co_return errors::Result<void>{};
}

}  // namespace cli
