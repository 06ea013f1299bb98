# Plugins of the corvane module (corvane.plugin): git repositories cloned, listed and updated with libgit2.
pkg_check_modules(LIBGIT2 REQUIRED IMPORTED_TARGET libgit2)
pkg_check_modules(PLUGIN_UTF8PROC REQUIRED IMPORTED_TARGET libutf8proc)
list(APPEND LUA_API_SOURCES
  plugin/git-repository.cpp
  plugin/repo-spec.cpp
  plugin/plugin-functions.cpp)
list(APPEND LUA_API_DEPS utf8 logging dynamic_value errors fmt::fmt PkgConfig::LIBGIT2 PkgConfig::PLUGIN_UTF8PROC)
