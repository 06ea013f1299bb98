# Painted modals: the interface of a modal that lays out and draws its own elements over the window (the pane selector, the command palette, the character selector); a header-only type.
list(APPEND GUI_DEPS font mux)
