# The road of a pane's output: reader and parser threads, coalescing, synchronized updates.
list(APPEND MUX_SOURCES reader/pane-output.cpp reader/output-router.cpp)
list(APPEND MUX_DEPS escape_parser pty)
