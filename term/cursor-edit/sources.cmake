# Cursor movement, margins, tab stops, cursor saving, erasing, insertion and
# deletion of characters and lines (CSI cursor and editing functions).
list(APPEND TERM_SOURCES
  cursor-edit/csi-cursor.cpp
  cursor-edit/csi-edit.cpp
  cursor-edit/repeat.cpp
  cursor-edit/saved-cursor.cpp)
