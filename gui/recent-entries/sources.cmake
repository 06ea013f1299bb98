# Recent entries: the palette's and the character selector's recently used lists, kept as JSON in the data directory.
list(APPEND GUI_SOURCES
  recent-entries/frecency.cpp
  recent-entries/recent-files.cpp)
if(NOT TARGET PkgConfig::GUI_NLOHMANN_JSON)
  pkg_check_modules(GUI_NLOHMANN_JSON REQUIRED IMPORTED_TARGET nlohmann_json)
endif()
list(APPEND GUI_DEPS mux_server_sessions startup_env PkgConfig::GUI_NLOHMANN_JSON)
