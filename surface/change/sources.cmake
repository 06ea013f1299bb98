# Surface change lists and the change buffer that tracks the cursor.
list(APPEND SURFACE_SOURCES
  change/change.cpp
  change/change-buffer.cpp)
list(APPEND SURFACE_DEPS cell color dynamic_value)
