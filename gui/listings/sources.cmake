# The listing subcommands: ls-fonts (the fonts the configuration selects)
# and show-keys (the key and mouse bindings as text or as a Lua fragment,
# with the rows of each key table).
list(APPEND GUI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/font-report.cpp
  ${CMAKE_CURRENT_LIST_DIR}/key-caps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/key-table-listing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lua-literals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shaping-report.cpp
  ${CMAKE_CURRENT_LIST_DIR}/show-keys.cpp)
pkg_check_modules(GUI_LISTINGS_UTF8PROC REQUIRED IMPORTED_TARGET libutf8proc)
list(APPEND GUI_DEPS config dynamic_value input_types gui_subcommands font window utf8 PkgConfig::GUI_LISTINGS_UTF8PROC)
