# The heap kept near what the program holds live: bounded malloc arenas, and a trim after panes close.
list(APPEND MUX_SOURCES
  heap/heap-bounds.cpp)
