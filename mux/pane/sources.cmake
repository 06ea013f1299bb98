# The Pane interface, its default behaviours and logical lines.
list(APPEND MUX_SOURCES pane/pane.cpp pane/logical-line.cpp)
list(APPEND MUX_DEPS surface term dynamic_value)
