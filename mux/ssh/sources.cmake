# The SSH domain: panes on one SSH session with deferred handles while it connects, the connection dialogue in the pane and in the connection window, and the ssh-agent link that follows the latest client.
list(APPEND MUX_SOURCES
  ssh/ssh-options.cpp
  ssh/domain-ssh-config.cpp
  ssh/remote-command.cpp
  ssh/deferred-pty.cpp
  ssh/deferred-child.cpp
  ssh/terminal-shim.cpp
  ssh/host-key-mismatch.cpp
  ssh/connect-in-pane.cpp
  ssh/connect-with-ui.cpp
  ssh/remote-ssh-domain.cpp
  ssh/agent-proxy.cpp)
list(APPEND MUX_DEPS ssh ssh_config startup_env config vantile)
list(APPEND MUX_TEST_DEPS test_support_sshd)
