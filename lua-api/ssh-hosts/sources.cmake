# SSH host enumeration: the hosts of the ssh_config files with their resolved options, and the default SSH domains.
list(APPEND LUA_API_SOURCES
  ssh-hosts/ssh-host-functions.cpp)
list(APPEND LUA_API_DEPS config ssh_config utf8 errors dynamic_value)
