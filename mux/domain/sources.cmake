# Domains: the interface and its default spawn, split and label; the local domain with its command preparation and its check for free descriptors, the configuration functions it calls (which may wait), and the stand-ins for a program that failed to start; the maker of client domains a program installs.
list(APPEND MUX_SOURCES
  domain/client-domain-maker.cpp
  domain/descriptor-room.cpp
  domain/domain.cpp
  domain/local-domain.cpp
  domain/local-command.cpp
  domain/lua-callback.cpp)
list(APPEND MUX_DEPS config executor lua_support pty startup_env utf8)
