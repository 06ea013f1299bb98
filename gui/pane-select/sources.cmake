# The pane selector: labels over the panes of the active tab, typed to activate, swap or move a pane.
list(APPEND GUI_SOURCES pane-select/pane-selector.cpp)
