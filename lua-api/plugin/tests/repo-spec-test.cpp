// Component names of plugin URLs, and which URLs may be cloned at all.

#include "lua-api/plugin/repo-spec.h"

#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "lua-api/plugin/git-repository.h"

namespace lua_api::plugin {
namespace {

TEST(PluginComponent, NamesFromUrls) {
  const std::pair<std::string, std::string> cases[] = {
      {"file:///srv/git/my-plugin", "filesCssZssZssZssrvsZsgitsZsmy-plugin"},
      {"file:///srv/repo.git", "filesCssZssZssZssrvsZsreposDsgit"},
      {"file:///srv/git/p/", "filesCssZssZssZssrvsZsgitsZsp"},
      {"file:///srv/git/p", "filesCssZssZssZssrvsZsgitsZsp"},
      {"x//", "xsZs"},
      {"a\\b_c", "asZsb_c"},
      {"a b#c~d", "au32bu35cu126d"},
      {"https://h/ünï", "httpssCssZssZshsZsünï"},
  };
  for (const auto& [url, component] : cases) EXPECT_EQ(component_for_url(url), component) << url;
}

TEST(PluginComponent, AllowedTransports) {
  const std::pair<std::string, bool> cases[] = {
      {"https://example.com/p", true}, {"HTTPS://example.com/p", true}, {"ssh://git@example.com/p", true},
      {"git@example.com:me/p", true},  {"file:///srv/p", true},         {"/srv/p", true},
      {"http://example.com/p", false}, {"git://example.com/p", false},  {"ftp://example.com/p", false},
  };
  for (const auto& [url, allowed] : cases) EXPECT_EQ(is_allowed_plugin_url(url), allowed) << url;
}

TEST(PluginComponent, DebugForm) {
  const RepoSpec spec{"file:///p", "filesCssZssZssZsp", "/d/plugins/filesCssZssZssZsp"};
  EXPECT_EQ(spec.debug_string(),
            R"(RepoSpec { url: "file:///p", component: "filesCssZssZssZsp", plugin_dir: "/d/plugins/filesCssZssZssZsp" })");
}

}  // namespace
}  // namespace lua_api::plugin
