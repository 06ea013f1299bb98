# commands: the cli subcommands over the multiplexer client, the connection and the proxy
list(APPEND CLI_APP_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/cli-definition.cpp
  ${CMAKE_CURRENT_LIST_DIR}/connection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/listing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/navigation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pane-creation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pane-text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pane-walk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/proxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run-cli.cpp)
list(APPEND CLI_APP_DEPS mux_client mux_server_sessions codec vantile lua_api)
