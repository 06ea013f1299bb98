# The connection window: requests from worker threads to a UI thread that shows progress, prompts and countdowns in an in-process pane (or logs them when headless), the window that collects configuration errors, and the waits that bridge an SSH session's asynchronous steps to its prompts.
list(APPEND MUX_SOURCES
  connect-ui/countdown.cpp
  connect-ui/password-host.cpp
  connect-ui/ui-loop.cpp
  connect-ui/connection-ui.cpp
  connect-ui/config-error-window.cpp
  connect-ui/server-text.cpp
  connect-ui/ssh-step-waits.cpp)
list(APPEND MUX_DEPS cell utf8 vantile)
