// Where a spawn goes: the domain a request names, the working directory it
// inherits from the pane it comes from, and moving a pane into a new tab.

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <set>

#include <fmt/ranges.h>

#include "errors/panic.h"
#include "logging/log.h"
#include "mux/log-targets.h"
#include "mux/pane/unknown-ids.h"
#include "mux/registry/mux.h"
#include "mux/tab/tab.h"
#include "utf8/validate.h"

namespace mux {
namespace {

// Returns -1 for anything but a hex digit, which the decoder uses to leave a malformed escape as
// it stands.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The path of a URL text, percent-decoded; none when it is not UTF-8.
std::optional<std::string> decoded_url_path(std::string_view url) {
  std::string_view rest = url;
  if (auto scheme_end = rest.find("://"); scheme_end != std::string_view::npos) {
    rest.remove_prefix(scheme_end + 3);
    auto path_start = rest.find('/');
    rest = path_start == std::string_view::npos ? std::string_view() : rest.substr(path_start);
  } else if (auto colon = rest.find(':'); colon != std::string_view::npos) {
    rest.remove_prefix(colon + 1);
  }
  // The cut comes before decoding, so an escaped "%3F" survives as a literal question mark in the
  // path.
  rest = rest.substr(0, rest.find_first_of("?#"));
  std::string out;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    // Both digits must exist: in "a%4" the percent sign is at 1 and 1 + 2 is not below 3, so the
    // text is copied unchanged.
    if (rest[i] == '%' && i + 2 < rest.size()) {
      int high = hex_value(rest[i + 1]);
      int low = hex_value(rest[i + 2]);
      if (high >= 0 && low >= 0) {
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    out.push_back(rest[i]);
  }
  // Checked after decoding, because escapes can produce any byte; "%FF" alone is refused here.
  if (!utf8::is_valid(out)) return std::nullopt;
  return out;
}

// The host of a URL text ("file://host/path"); empty when it names none.
std::string_view url_host(std::string_view url) {
  const auto scheme_end = url.find("://");
  if (scheme_end == std::string_view::npos) return {};
  url.remove_prefix(scheme_end + 3);
  return url.substr(0, url.find('/'));
}

// The four-iterator form of std::equal also rejects names of different length. The casts keep
// std::tolower from being given a negative char, which is undefined.
bool same_host_name(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

// Whether `host` is this machine: none, "localhost", its host name, or the
// first label of it (what a shell's prompt shows).
bool is_this_machine(std::string_view host) {
  if (host.empty() || same_host_name(host, "localhost")) return true;
  char buffer[HOST_NAME_MAX + 1] = {};
  // One byte is held back so that the zeroed buffer stays terminated even if the name is
  // truncated. If the call fails, the host counts as foreign and no directory is inherited.
  if (::gethostname(buffer, sizeof buffer - 1) != 0) return false;
  const std::string_view name(buffer);
  // With the machine named "build7.lan", both "build7" and "BUILD7.LAN" match, while
  // "build7.other" does not.
  return same_host_name(host, name) || same_host_name(host, name.substr(0, name.find('.')));
}

}  // namespace

// Turns the request into a domain or an error. The current pane's domain falls back to the default
// when no pane is given, but a pane id that is given and unknown is an error.
errors::Result<std::shared_ptr<Domain>> Mux::resolve_spawn_tab_domain(
    std::optional<PaneId> pane, const config::SpawnTabDomain& domain) const {
  using Kind = config::SpawnTabDomain::Kind;
  switch (domain.kind) {
    case Kind::DefaultDomain:
      return default_domain();
    case Kind::CurrentPaneDomain: {
      if (!pane) return default_domain();
      auto location = resolve_pane_id(*pane);
      if (!location) return no_such_pane(*pane);
      auto found = get_domain(location->domain_id);
      // A pane that resolves must have a registered domain; a miss means the registry contradicts
      // itself, so this panics instead of returning an error.
      if (!found) errors::panic("resolve_pane_id to give valid domain_id");
      return found;
    }
    case Kind::DomainName: {
      if (auto found = get_domain_by_name(domain.name)) return found;
      // The set sorts the names for the message and merges those found in both sources.
      std::set<std::string> names;
      {
        std::shared_lock lock(domains_by_name_mutex_);
        for (const auto& [name, d] : domains_by_name_) names.insert(name);
        names.insert(own_socket_names_.begin(), own_socket_names_.end());
      }
      return errors::failf("domain name \"{}\" is invalid. Possible names are {}.", domain.name,
                           fmt::join(names, ", "));
    }
    case Kind::DomainId: {
      if (auto found = get_domain(domain.id)) return found;
      return errors::failf("domain id {} is invalid", domain.id);
    }
  }
  // Reached only if kind holds a value outside the cases above.
  return errors::fail("unknown spawn domain");
}

// A requested directory wins and is returned unchecked, even if empty. Otherwise the pane's
// directory is used, and only when the pane belongs to the target domain; none leaves the choice
// to the spawn.
std::optional<std::string> Mux::resolve_cwd(const std::optional<std::string>& requested,
                                            const std::shared_ptr<Pane>& pane, DomainId target,
                                            CachePolicy policy) const {
  if (requested) return requested;
  if (!pane || pane->domain_id() != target) return std::nullopt;
  auto url = pane->get_current_working_dir(policy);
  if (!url) return std::nullopt;
  // Another machine's directory (a shell over ssh reported it) is kept for
  // titles, never taken as one of this machine's.
  if (auto domain = get_domain(target);
      domain && domain->runs_on_this_machine() && !is_this_machine(url_host(*url))) {
    return std::nullopt;
  }
  auto path = decoded_url_path(*url);
  if (!path) return std::nullopt;
  // "/C:/Users" names a drive; a Linux path such as "/1:x" keeps its slash.
  if (path->size() > 2 && (*path)[0] == '/' &&
      std::isalpha(static_cast<unsigned char>((*path)[1])) && (*path)[2] == ':') {
    path->erase(0, 1);
  }
  return path;
}

// The domain gets the first chance to move the pane; an empty success from it means the registry
// must do the move itself.
executor::Task<errors::Result<Mux::MovedPane>> Mux::move_pane_to_new_tab(
    PaneId pane_id, std::optional<WindowId> window_id, std::optional<std::string> workspace) {
  auto location = resolve_pane_id(pane_id);
  if (!location) co_return no_such_pane(pane_id);
  auto domain = get_domain(location->domain_id);
  if (!domain) {
    co_return errors::failf("domain {} of pane {} not found", location->domain_id, pane_id);
  }
  auto moved = co_await domain->move_pane_to_new_tab(pane_id, window_id, workspace);
  if (!moved) co_return std::unexpected(std::move(moved.error()));
  if (*moved) co_return std::move(**moved);

  // Everything that can be looked up is checked before remove_pane below, so those failures leave
  // the pane in its old tab.
  auto old_tab = get_tab(location->tab_id);
  if (!old_tab) co_return no_such_tab(location->tab_id);

  std::optional<MuxWindowBuilder> builder;
  TerminalSize size;
  WindowId target;
  if (window_id) {
    auto window = get_window_mut(*window_id);
    if (!window) co_return no_such_window(*window_id);
    auto active = (*window)->get_active();
    if (!active) co_return errors::failf("window {} has no tabs", *window_id);
    size = active->get_size();
    target = *window_id;
  } else {
    builder.emplace(new_empty_window(std::move(workspace)));
    size = old_tab->get_size();
    target = builder->window_id;
  }

  auto pane = old_tab->remove_pane(pane_id);
  if (!pane) co_return errors::failf("pane {} wasn't in its containing tab!?", pane_id);

  auto tab = std::make_shared<Tab>(size);
  tab->assign_pane(pane);
  // Each step runs only if the one before succeeded, and placed keeps the first error for the
  // caller.
  errors::Result<void> placed = pane->resize(size);
  if (placed) placed = add_tab_and_active_pane(tab);
  if (placed) placed = add_tab_to_window(tab, target);
  if (!placed) {
    // A pane in no tab would run on unseen: put it back where it was.
    keep_in_old_window(tab, pane_id, location->window_id);
  }
  // Comes after the pane is filed or put back, because remove_tab also prunes. If the pane was the
  // only one in its window, removing the old tab earlier could sweep that window away and leave
  // keep_in_old_window nowhere to return it.
  if (old_tab->is_dead()) remove_tab(old_tab->tab_id());
  builder.reset();
  if (!placed) co_return std::unexpected(std::move(placed.error()));
  co_return MovedPane{tab, target};
}

// The new tab is built from the pane's own current dimensions, so the pane needs no resize.
void Mux::give_back_pane(const std::shared_ptr<Pane>& pane, WindowId window) {
  const RenderableDimensions dims = pane->get_dimensions();
  auto tab = std::make_shared<Tab>(
      TerminalSize{dims.viewport_rows, dims.cols, dims.pixel_width, dims.pixel_height, dims.dpi});
  tab->assign_pane(pane);
  keep_in_old_window(tab, pane->pane_id(), window);
}

void Mux::keep_in_old_window(const std::shared_ptr<Tab>& tab, PaneId pane_id, WindowId window) {
  // A failed move may already have put the tab in this window; adding it again would file it
  // twice.
  if (window_containing_tab(tab->tab_id()) == window) return;
  auto filed = add_tab_and_active_pane(tab);
  if (filed) filed = add_tab_to_window(tab, window);
  if (!filed) {
    logging::error(kMuxLogTarget, "killing pane {} that could not return to window {}: {}",
                   pane_id, window, filed.error().to_string());
    // Last resort when refiling fails: the pane is killed in its tab and then taken out of the
    // registry, and remove_pane's prune can sweep up what is left.
    tab->kill_pane(pane_id);
    remove_pane(pane_id);
  }
}

}  // namespace mux
