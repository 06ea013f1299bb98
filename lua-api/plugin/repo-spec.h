#pragma once

// The plugin repositories of a data directory: each lives in
// {data}/plugins/{component}, the component being the repository URL
// written with letters, digits, "-" and "_" only ("." as "sDs", "/" and "\"
// as "sZs", ":" as "sCs", anything else as "u" and its code point), so
// that it is also a Lua module name.
//
//   component_for_url("file:///srv/repo.git") == "filesCssZssZssZssrvsZsreposDsgit"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "errors/error.h"

namespace lua_api::plugin {

struct RepoSpec {
  std::string url;
  std::string component;
  std::filesystem::path plugin_dir;

  // RepoSpec { url: "...", component: "...", plugin_dir: "..." }
  std::string debug_string() const;
};

// A URL that ends in a slash names the same component as without it.
std::string component_for_url(std::string_view url);

std::filesystem::path plugins_dir(const std::filesystem::path& data_dir);

// Every repository directory under plugins_dir(data_dir), in listing order,
// creating the directory first. Plain files and directories whose names
// begin with ".tmp" (clones in progress or left by an interrupted one) are
// skipped; any other entry that is not a repository with a usable first
// remote fails the whole listing.
errors::Result<std::vector<RepoSpec>> list_all(const std::filesystem::path& data_dir);

}  // namespace lua_api::plugin
