// The MuxDomain method table.

#include "lua-api/mux/mux-domain.h"

#include <lua.hpp>

#include <fmt/format.h>

#include "lua-api/mux/async-method.h"
#include "lua-api/mux/lua-values.h"
#include "lua-api/mux/mux-access.h"
#include "lua-api/mux/mux-window.h"
#include "mux/registry/mux.h"

namespace lua_api {
namespace {

errors::Result<std::shared_ptr<mux::Domain>> resolve(ObjectId id) {
  auto mux = get_mux();
  if (!mux) return std::unexpected(mux.error());
  return resolve_domain(**mux, id);
}

errors::Result<int> domain_id(const MethodCall& call) {
  return pushed_one(push_unsigned(call.L, call.id));
}

errors::Result<int> is_spawnable(const MethodCall& call) {
  auto domain = resolve(call.id);
  if (!domain) return std::unexpected(domain.error());
  lua_pushboolean(call.L, (*domain)->spawnable());
  return 1;
}

errors::Result<int> detach(const MethodCall& call) {
  auto domain = resolve(call.id);
  if (!domain) return std::unexpected(domain.error());
  if (auto detached = (*domain)->detach(); !detached) {
    return errors::failf("failed to detach domain {}: {}", (*domain)->domain_name(),
                         detached.error().to_string());
  }
  return 0;
}

errors::Result<int> state(const MethodCall& call) {
  auto domain = resolve(call.id);
  if (!domain) return std::unexpected(domain.error());
  const bool attached = (*domain)->state() == mux::AttachState::Attached;
  return pushed_one(push_text(call.L, attached ? "Attached" : "Detached"));
}

errors::Result<int> name(const MethodCall& call) {
  auto domain = resolve(call.id);
  if (!domain) return std::unexpected(domain.error());
  return pushed_one(push_text(call.L, (*domain)->domain_name()));
}

errors::Result<int> has_any_panes(const MethodCall& call) {
  auto mux = get_mux();
  if (!mux) return std::unexpected(mux.error());
  auto domain = resolve_domain(**mux, call.id);
  if (!domain) return std::unexpected(domain.error());
  const mux::DomainId wanted = (*domain)->domain_id();
  bool any = false;
  for (const auto& pane : (*mux)->iter_panes()) {
    if (pane->domain_id() == wanted) {
      any = true;
      break;
    }
  }
  lua_pushboolean(call.L, any);
  return 1;
}

AsyncWork attach_work(std::shared_ptr<mux::Domain> domain, std::optional<mux::WindowId> window) {
  auto attached = co_await domain->attach(window);
  if (!attached) {
    co_return errors::failf("failed to attach domain {}: {}", domain->domain_name(),
                            attached.error().to_string());
  }
  co_return LuaResults([](lua_State*) -> errors::Result<int> { return 0; });
}

AsyncWork label_work(std::shared_ptr<mux::Domain> domain) {
  std::string label = co_await domain->domain_label();
  co_return LuaResults([label = std::move(label)](lua_State* L) -> errors::Result<int> {
    return pushed_one(push_text(L, label));
  });
}

constexpr IdMethod kAttach{"attach", nullptr};
constexpr IdMethod kLabel{"label", nullptr};

errors::Result<AsyncWork> attach_body(lua_State* L) {
  auto id = self_id(L, kMuxDomainKind, kAttach);
  if (!id) return std::unexpected(id.error());
  const MethodCall call(L, *id, kMuxDomainKind, kAttach);
  std::optional<mux::WindowId> window;
  if (!lua_isnoneornil(L, 2)) {
    auto given = call.object(2, kMuxWindowKind);
    if (!given) return std::unexpected(given.error());
    window = *given;
  }
  auto domain = resolve(*id);
  if (!domain) return std::unexpected(domain.error());
  return attach_work(std::move(*domain), window);
}

errors::Result<AsyncWork> label_body(lua_State* L) {
  auto id = self_id(L, kMuxDomainKind, kLabel);
  if (!id) return std::unexpected(id.error());
  auto domain = resolve(*id);
  if (!domain) return std::unexpected(domain.error());
  return label_work(std::move(*domain));
}

int attach(lua_State* L) { return async_function<attach_body>(L); }
int label(lua_State* L) { return async_function<label_body>(L); }

constexpr IdMethod kDomainMethods[] = {
    {"domain_id", domain_id},
    {"is_spawnable", is_spawnable},
    {"attach", nullptr, attach},
    {"detach", detach},
    {"state", state},
    {"name", name},
    {"label", nullptr, label},
    {"has_any_panes", has_any_panes},
};

}  // namespace

const IdObjectKind kMuxDomainKind{"MuxDomain", "mux_lua::domain::MuxDomain", "domain_id",
                                  kDomainMethods};

errors::Result<void> push_mux_domain(lua_State* L, mux::DomainId id) {
  return push_id_object(L, kMuxDomainKind, id);
}

errors::Result<mux::DomainId> mux_domain_at(lua_State* L, int position) {
  return id_object_at(L, position, kMuxDomainKind);
}

}  // namespace lua_api
