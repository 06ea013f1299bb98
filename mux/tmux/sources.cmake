# The tmux control-mode domain: the hand-off from a local pane, its command queue and commands, reply reading, the pane facade and the mirroring of tmux's windows and panes.
list(APPEND MUX_SOURCES
  tmux/tmux-commands.cpp
  tmux/tmux-domain.cpp
  tmux/tmux-items.cpp
  tmux/tmux-mirror.cpp
  tmux/tmux-pty.cpp
  tmux/mirrored-tab.cpp
  tmux/tab-close.cpp)
