# The toolkit's failure values: the chained error links, input/output errors and ToolkitError.
list(APPEND VANTILE_SOURCES
  error/chained-error.cpp
  error/io-error.cpp
  error/toolkit-error.cpp)
