# The Pane interface, its default behaviours, logical lines and the locked input writer.
list(APPEND MUX_SOURCES pane/pane.cpp pane/logical-line.cpp pane/locked-writer.cpp)
list(APPEND MUX_DEPS surface term dynamic_value input_types process_info pty)
