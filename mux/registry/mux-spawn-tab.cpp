// Spawning a program in a new tab, of an existing window or of a new one.

#include <fmt/format.h>

#include "logging/debug-quote.h"
#include "mux/domain/local-domain.h"
#include "mux/pane/unknown-ids.h"
#include "mux/registry/mux.h"
#include "mux/tab/tab.h"

namespace mux {
namespace {

// The command for an error context: its arguments, its directory and the
// names of the variables set on it, whose values stay out of error texts.
std::string command_for_context(const std::optional<pty::CommandBuilder>& command) {
  if (!command) return "None";
  std::string args;
  for (const std::string& arg : command->get_argv()) {
    if (!args.empty()) args += ", ";
    args += logging::quoted_for_debug(arg);
  }
  std::string env;
  for (const auto& [name, value] : explicit_env_map(*command)) {
    if (!env.empty()) env += ", ";
    env += logging::quoted_for_debug(name) + ": <redacted>";
  }
  const auto& cwd = command->get_cwd();
  return fmt::format("Some(CommandBuilder {{ args: [{}], cwd: {}, env: {{{}}} }})", args,
                     cwd ? "Some(" + logging::quoted_for_debug(*cwd) + ")" : "None", env);
}

std::string optional_text(const std::optional<std::string>& text) {
  return text ? "Some(" + logging::quoted_for_debug(*text) + ")" : "None";
}

}  // namespace

executor::Task<errors::Result<Mux::SpawnedTab>> Mux::spawn_tab_or_window(
    std::optional<WindowId> window_id, config::SpawnTabDomain domain,
    std::optional<pty::CommandBuilder> command, std::optional<std::string> command_dir,
    TerminalSize size, std::optional<PaneId> current_pane, std::string workspace_for_new_window,
    std::optional<config::GuiPosition> position) {
  auto self = shared_from_this();
  auto resolved = resolve_spawn_tab_domain(current_pane, domain);
  if (!resolved) {
    co_return std::unexpected(
        std::move(resolved.error()).add_context("resolve_spawn_tab_domain"));
  }
  std::shared_ptr<Domain> target = std::move(*resolved);

  // Released last, on every road out: the window is announced with its tab.
  std::optional<MuxWindowBuilder> builder;
  term::SharedTerminalConfiguration config;
  WindowId window;
  if (window_id) {
    auto existing = get_window_mut(*window_id);
    if (!existing) co_return no_such_window(*window_id);
    auto active_tab = (*existing)->get_active();
    if (!active_tab) co_return errors::failf("window {} has no tabs", *window_id);
    auto active_pane = active_tab->get_active_pane();
    if (!active_pane) co_return errors::failf("active tab in window {} has no panes", *window_id);
    config = active_pane->get_config();
    size = active_tab->get_size();
    window = *window_id;
  } else {
    builder.emplace(new_empty_window(std::move(workspace_for_new_window), std::move(position)));
    window = builder->window_id;
  }

  if (target->state() == AttachState::Detached) {
    auto attached = co_await target->attach(window);
    if (!attached) co_return std::unexpected(std::move(attached.error()));
  }

  std::shared_ptr<Pane> cwd_source;
  if (current_pane) {
    auto location = resolve_pane_id(*current_pane);
    if (!location) co_return no_such_pane(*current_pane);
    if (location->domain_id == target->domain_id()) cwd_source = get_pane(*current_pane);
  }
  // The directory a command carries counts as asked for: the domain lets a
  // separate directory replace it, so the source pane's must not.
  if (!command_dir && command) command_dir = command->get_cwd();
  command_dir = resolve_cwd(command_dir, cwd_source, target->domain_id(), CachePolicy::FetchNow);
  cwd_source.reset();

  auto spawned = co_await target->spawn(size, command, command_dir, window);
  // A refusal its reader can act on stands alone: the dump of the request
  // says nothing they need.
  if (!spawned && spawned.error().kind() == errors::ErrorKind::TooManyOpenFiles) {
    co_return std::unexpected(
        errors::Error(spawned.error().root_message(), spawned.error().kind()));
  }
  if (!spawned) {
    co_return std::unexpected(std::move(spawned.error())
                                  .add_context(fmt::format("Spawning in domain `{}`: {} command={} cwd={}",
                                                           target->domain_name(), size.debug_string(),
                                                           command_for_context(command),
                                                           optional_text(command_dir))));
  }
  std::shared_ptr<Tab> tab = std::move(*spawned);
  auto pane = tab->get_active_pane();
  if (!pane) co_return errors::fail("missing active pane on tab!?");
  if (config) pane->set_config(config);

  {
    auto holder = get_window_mut(window);
    if (!holder) co_return errors::fail("no such window!?");
    if (auto index = (*holder)->idx_by_id(tab->tab_id())) {
      (*holder)->save_and_then_set_active(*index);
    }
  }
  co_return SpawnedTab{std::move(tab), std::move(pane), window};
}

}  // namespace mux
