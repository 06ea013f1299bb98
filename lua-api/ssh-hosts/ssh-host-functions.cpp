// The Lua bindings of the ssh_config reader and of the derived SSH domains.

#include "lua-api/ssh-hosts/ssh-host-functions.h"

#include <string>
#include <vector>

#include "config/domains/ssh-domain.h"
#include "config/watch/watch-list.h"
#include "dynamic-value/convert.h"
#include "dynamic-value/value.h"
#include "lua-support/lua-convert.h"
#include "lua-support/lua-function.h"
#include "lua-support/module-registry.h"
#include "ssh-config/ssh-config.h"
#include "utf8/validate.h"

namespace lua_api::ssh_hosts {

namespace {

errors::Result<int> enumerate_ssh_hosts(lua_State* L) {
  // Every argument is checked before any file is read.
  std::vector<std::string> paths;
  for (int i = 1, count = lua_gettop(L); i <= count; ++i) {
    auto path = lua_support::arg_utf8_text(L, i);
    if (!path) return std::unexpected(path.error());
    paths.push_back(std::move(*path));
  }

  // The given files come first, so their values win over the default files.
  ssh_config::SshConfig ssh_config;
  for (const std::string& path : paths) ssh_config.add_config_file(path);
  ssh_config.add_default_config_files();

  std::vector<std::string> watched;
  for (const std::filesystem::path& path : ssh_config.loaded_config_files()) {
    if (utf8::is_valid(path.native())) watched.push_back(path.native());
  }
  if (auto added = config::watch::add_lua_watch_paths(L, watched); !added) {
    return std::unexpected(added.error());
  }

  dynamic_value::Object hosts;
  for (const std::string& host : ssh_config.enumerate_hosts()) {
    dynamic_value::Object options;
    for (auto& [name, value] : ssh_config.for_host(host)) {
      options.insert(dynamic_value::Value(name), dynamic_value::Value(std::move(value)));
    }
    hosts.insert(dynamic_value::Value(host), dynamic_value::Value(std::move(options)));
  }
  if (auto pushed = lua_support::dynamic_to_lua_value(L, dynamic_value::Value(std::move(hosts)));
      !pushed) {
    return std::unexpected(pushed.error());
  }
  return 1;
}

// Read anew on every call, so a script sees the ssh configuration as it is now.
errors::Result<int> default_ssh_domains(lua_State* L) {
  dynamic_value::Array domains;
  for (const config::SshDomain& domain : config::default_ssh_domains()) {
    domains.inner.push_back(dynamic_value::to_dynamic(domain));
  }
  if (auto pushed = lua_support::dynamic_to_lua_value(L, dynamic_value::Value(std::move(domains)));
      !pushed) {
    return std::unexpected(pushed.error());
  }
  return 1;
}

}  // namespace

errors::Result<void> register_module(lua_State* L) {
  lua_support::StackGuard guard(L);
  if (auto corvane = lua_support::get_or_create_module(L, "corvane"); !corvane) return corvane;
  const int corvane = lua_gettop(L);
  lua_pushcfunction(L, lua_support::lua_function<enumerate_ssh_hosts>);
  lua_setfield(L, corvane, "enumerate_ssh_hosts");
  lua_pushcfunction(L, lua_support::lua_function<default_ssh_domains>);
  lua_setfield(L, corvane, "default_ssh_domains");
  return {};
}

}  // namespace lua_api::ssh_hosts
