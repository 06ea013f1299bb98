# Plugins of the corvane module (corvane.plugin): git repositories cloned, listed and updated with libgit2.
# libgit2 is opened on first use (git-library.h): its headers only, and its soname.
pkg_check_modules(LIBGIT2 REQUIRED libgit2)
pkg_check_modules(PLUGIN_UTF8PROC REQUIRED IMPORTED_TARGET libutf8proc)
tondrel_soname(libgit2_soname "${LIBGIT2_LINK_LIBRARIES}")
set_source_files_properties(plugin/git-library.cpp PROPERTIES
  COMPILE_DEFINITIONS "TONDREL_LIBGIT2_SONAME=\"${libgit2_soname}\"")
list(APPEND LUA_API_SOURCES
  plugin/git-library.cpp
  plugin/git-repository.cpp
  plugin/repo-spec.cpp
  plugin/plugin-functions.cpp)
list(APPEND LUA_API_DEPS utf8 logging dynamic_value errors fmt::fmt lazy_library PkgConfig::PLUGIN_UTF8PROC)
