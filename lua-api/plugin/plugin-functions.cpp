// The three functions of corvane.plugin. They run on the calling Lua
// state's thread and block it for the whole clone or update.

#include "lua-api/plugin/plugin-functions.h"

#include <stdlib.h>

#include <system_error>

#include <fmt/format.h>

#include "logging/log.h"
#include "lua-api/corvane/lua-context.h"
#include "lua-api/log-targets.h"
#include "lua-api/plugin/git-repository.h"
#include "lua-api/plugin/repo-spec.h"
#include "lua-support/lua-function.h"
#include "lua-support/module-registry.h"
#include "utf8/validate.h"

namespace lua_api::plugin {

namespace {

void push_text(lua_State* L, std::string_view text) { lua_pushlstring(L, text.data(), text.size()); }

errors::Result<void> install(const RepoSpec& spec, const std::filesystem::path& plugins) {
  std::error_code ec;
  std::filesystem::create_directories(plugins, ec);
  if (ec) return errors::failf("creating {}: {}", plugins.string(), ec.message());
  std::string pattern = (plugins / ".tmpXXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    return std::unexpected(errors::system_error(fmt::format("creating a temporary dir in {}", plugins.string()), errno));
  }
  const std::filesystem::path temp(pattern);
  logging::debug(kPluginLogTarget, "Cloning {} into temporary dir {}", spec.url, temp.string());
  auto cloned = clone_repository(spec.url, temp);
  if (!cloned) {
    std::filesystem::remove_all(temp, ec);
    return std::unexpected(std::move(cloned.error()));
  }
  std::filesystem::rename(temp, spec.plugin_dir, ec);
  if (ec) {
    logging::error(kPluginLogTarget, "Failed to rename {} -> {}, removing temporary dir", temp.string(),
                   spec.plugin_dir.string());
    std::error_code removal;
    std::filesystem::remove_all(temp, removal);
    if (removal) {
      logging::error(kPluginLogTarget, "Failed to remove {}: {}, you will need to remove it manually",
                     temp.string(), removal.message());
    }
    return errors::failf("renaming {} to {}: {}", temp.string(), spec.plugin_dir.string(), ec.message());
  }
  logging::info(kPluginLogTarget, "Cloned {} into {}", spec.url, spec.plugin_dir.string());
  logging::info(kPluginLogTarget, "{} is at commit {}", spec.component, *cloned);
  return {};
}

errors::Result<int> require(lua_State* L) {
  auto url = lua_support::arg_utf8_text(L, 1);
  if (!url) return std::unexpected(std::move(url.error()));
  if (!is_allowed_plugin_url(*url)) return errors::fail("plugin URL must use https, ssh or file");
  const std::filesystem::path plugins = plugins_dir(context_data_dir(L));
  const RepoSpec spec{*url, component_for_url(*url), plugins / component_for_url(*url)};
  std::error_code ec;
  // Whatever is there already is used as it is.
  const std::filesystem::file_status status = std::filesystem::status(spec.plugin_dir, ec);
  if (ec || !std::filesystem::exists(status)) {
    if (auto installed = install(spec, plugins); !installed) return std::unexpected(std::move(installed.error()));
  }
  lua_settop(L, 0);
  lua_getglobal(L, "require");
  push_text(L, spec.component);
  if (auto loaded = lua_support::call_protected(L, 1, 1); !loaded) {
    logging::error(kPluginLogTarget, "Failed to require {} which is stored in {}: {}", spec.url,
                   spec.plugin_dir.string(), loaded.error().to_string());
    return std::unexpected(std::move(loaded.error()));
  }
  return 1;
}

errors::Result<int> list(lua_State* L) {
  auto specs = list_all(context_data_dir(L));
  if (!specs) return std::unexpected(std::move(specs.error()));
  if (auto room = lua_support::ensure_stack(L, 4); !room) return std::unexpected(std::move(room.error()));
  lua_createtable(L, static_cast<int>(specs->size()), 0);
  lua_Integer index = 0;
  for (const RepoSpec& spec : *specs) {
    lua_createtable(L, 0, 3);
    push_text(L, spec.url);
    lua_setfield(L, -2, "url");
    push_text(L, spec.component);
    lua_setfield(L, -2, "component");
    push_text(L, utf8::replace_invalid(spec.plugin_dir.string()));
    lua_setfield(L, -2, "plugin_dir");
    lua_rawseti(L, -2, ++index);
  }
  return 1;
}

errors::Result<int> update_all(lua_State* L) {
  auto specs = list_all(context_data_dir(L));
  if (!specs) return std::unexpected(std::move(specs.error()));
  for (const RepoSpec& spec : *specs) {
    auto updated = update_repository(spec.plugin_dir, spec.component);
    if (!updated) {
      logging::error(kPluginLogTarget, "Failed to update {}: {}", spec.debug_string(),
                     updated.error().to_string());
      continue;
    }
    logging::info(kPluginLogTarget, "Updated {}", spec.debug_string());
    logging::info(kPluginLogTarget, "{} is at commit {}", spec.component, updated->commit);
  }
  return 0;
}

}  // namespace

errors::Result<void> register_module(lua_State* L) {
  lua_support::StackGuard guard(L);
  if (auto table = lua_support::get_or_create_sub_module(L, "plugin"); !table) return table;
  const int module = lua_gettop(L);
  lua_pushcfunction(L, lua_support::lua_function<require>);
  lua_setfield(L, module, "require");
  lua_pushcfunction(L, lua_support::lua_function<list>);
  lua_setfield(L, module, "list");
  lua_pushcfunction(L, lua_support::lua_function<update_all>);
  lua_setfield(L, module, "update_all");
  return {};
}

}  // namespace lua_api::plugin
