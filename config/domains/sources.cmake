# Domain definitions (SSH with the list derived from ssh_config, exec, WSL, unix, TLS, serial) and the daemon options.
list(APPEND CONFIG_SOURCES
  domains/daemon-options.cpp
  domains/domain-name.cpp
  domains/exec-domain.cpp
  domains/ssh-domain.cpp
  domains/tls-domain.cpp
  domains/unix-domain.cpp)
list(APPEND CONFIG_DEPS pty ssh_config startup_env)
