# The update check: the release JSON of the endpoint and the state file, the
# tag comparison, the banner of new panes, and the checker thread.
tondrel_embed_files(gui_update_check_icon
  NAMESPACE gui::update_check FUNCTION embedded_icon
  HEADER gui/update-check/app-icon.h TYPE IconFile
  FILES "${CMAKE_CURRENT_SOURCE_DIR}/update-check/data/app-icon.png")

# libcurl is opened on the first check (curl-library.h): its header and its
# soname, not a link.
pkg_check_modules(GUI_UPDATE_CURL REQUIRED libcurl)
tondrel_soname(curl_soname "${GUI_UPDATE_CURL_LINK_LIBRARIES}")
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/curl-library.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS "TONDREL_CURL_SONAME=\"${curl_soname}\"")
pkg_check_modules(GUI_UPDATE_JSON REQUIRED IMPORTED_TARGET nlohmann_json)

list(APPEND GUI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/release.cpp
  ${CMAKE_CURRENT_LIST_DIR}/banner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/curl-library.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fetch-release.cpp
  ${CMAKE_CURRENT_LIST_DIR}/update-checker.cpp
  $<TARGET_OBJECTS:gui_update_check_icon>)
list(APPEND GUI_DEPS escape_parser cell config mux mux_client startup_env executor desktop_notify
  lazy_library PkgConfig::GUI_UPDATE_JSON)
