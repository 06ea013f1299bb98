// The MuxDomain methods built so far.

#include "lua-api/mux/mux-domain.h"

#include "lua-api/mux/lua-values.h"
#include "lua-api/mux/mux-access.h"
#include "mux/registry/mux.h"

namespace lua_api {
namespace {

errors::Result<int> pushed_one(errors::Result<void> pushed) {
  if (!pushed) return std::unexpected(std::move(pushed.error()));
  return 1;
}

errors::Result<int> domain_id(const MethodCall& call) {
  return pushed_one(push_unsigned(call.L, call.id));
}

errors::Result<int> name(const MethodCall& call) {
  auto mux = get_mux();
  if (!mux) return std::unexpected(mux.error());
  auto domain = (*mux)->get_domain(call.id);
  if (!domain) return errors::failf("domain id {} not found in mux", call.id);
  return pushed_one(push_text(call.L, domain->domain_name()));
}

constexpr IdMethod kMethods[] = {
    {"domain_id", domain_id},
    {"name", name},
};

}  // namespace

const IdObjectKind kMuxDomainKind{"MuxDomain", "mux_lua::domain::MuxDomain", "domain_id", kMethods};

errors::Result<void> push_mux_domain(lua_State* L, mux::DomainId id) {
  return push_id_object(L, kMuxDomainKind, id);
}

errors::Result<mux::DomainId> mux_domain_at(lua_State* L, int position) {
  return id_object_at(L, position, kMuxDomainKind);
}

}  // namespace lua_api
