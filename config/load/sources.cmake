# Loading the configuration: the candidate files, the process-wide load settings, command-line overrides, evaluation into a Config with its derived values, and the TLS certificate directory.
list(APPEND CONFIG_SOURCES
  load/candidates.cpp
  load/command-line-overrides.cpp
  load/config-loader.cpp
  load/load-settings.cpp
  load/lua-chunk.cpp
  load/pki-dir.cpp)
find_package(PkgConfig REQUIRED)
pkg_check_modules(CONFIG_UTF8PROC REQUIRED IMPORTED_TARGET libutf8proc)
list(APPEND CONFIG_DEPS lua_support startup_env utf8 PkgConfig::CONFIG_UTF8PROC)
