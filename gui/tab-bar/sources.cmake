# The tab bar: its state (titles with index and progress, buttons, status areas and their columns), the retro line and the fancy box-model bar.
list(APPEND GUI_SOURCES
  tab-bar/status-text.cpp
  tab-bar/tab-title.cpp
  tab-bar/tab-bar-colors.cpp
  tab-bar/tab-bar-state.cpp
  tab-bar/fancy-item-element.cpp
  tab-bar/fancy-tab-bar.cpp)
list(APPEND GUI_DEPS escape_parser lua_api surface cell)
