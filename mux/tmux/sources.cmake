# The tmux control-mode domain: the hand-off from a local pane, its command queue and the end of control mode.
list(APPEND MUX_SOURCES tmux/tmux-domain.cpp)
