# Tabs: the split tree's sizing, the tab record and its views, splitting and resizing, focus and zoom, removal, and the pane tree export.
list(APPEND MUX_SOURCES
  tab/split-types.cpp
  tab/split-tree.cpp
  tab/pane-node.cpp
  tab/tab.cpp
  tab/tab-split.cpp
  tab/tab-focus.cpp
  tab/tab-remove.cpp)
