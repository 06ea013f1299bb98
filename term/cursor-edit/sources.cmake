# Cursor movement, margins, tab stops, cursor saving, erasing, insertion and
# deletion of characters and lines (CSI cursor and editing functions).
list(APPEND TERM_SOURCES
  cursor-edit/csi-cursor.cpp
  cursor-edit/csi-edit.cpp
  cursor-edit/repeat.cpp
  cursor-edit/saved-cursor.cpp)
list(APPEND TERM_TEST_SOURCES
  cursor-edit/tests/cursor-motion-test.cpp
  cursor-edit/tests/margins-tabs-test.cpp
  cursor-edit/tests/erase-test.cpp
  cursor-edit/tests/insert-delete-test.cpp
  cursor-edit/tests/repeat-test.cpp
  cursor-edit/tests/saved-cursor-test.cpp)
