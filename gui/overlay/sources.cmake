# Overlays: the panes over a tab or a pane that ask, prompt and choose (confirmations, the line prompt, the input selector, the launcher, the debug overlay's Lua prompt), run on threads of their own.
list(APPEND GUI_SOURCES
  overlay/action-callback.cpp
  overlay/confirm-close.cpp
  overlay/debug-overlay.cpp
  overlay/fuzzy-match.cpp
  overlay/parallel-match.cpp
  overlay/input-selector.cpp
  overlay/launcher.cpp
  overlay/launcher-entries.cpp
  overlay/lua-overlays.cpp
  overlay/pick-list.cpp
  overlay/repl-eval.cpp
  overlay/start-overlay.cpp
  overlay/yes-no.cpp)
if(NOT TARGET PkgConfig::GUI_UTF8PROC)
  pkg_check_modules(GUI_UTF8PROC REQUIRED IMPORTED_TARGET libutf8proc)
endif()
list(APPEND GUI_DEPS mux lua_api lua_support startup_env vantile utf8 PkgConfig::GUI_UTF8PROC)
