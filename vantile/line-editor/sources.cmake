# The line editor: the edit buffer with grapheme clusters, history, key bindings, completion tables.
list(APPEND VANTILE_SOURCES
  line-editor/grapheme.cpp
  line-editor/edit-buffer.cpp
  line-editor/tabout.cpp
  line-editor/history.cpp
  line-editor/editor-host.cpp
  line-editor/line-editor.cpp
  line-editor/line-editor-keys.cpp)
