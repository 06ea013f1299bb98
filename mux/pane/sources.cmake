# The Pane interface, its default behaviours, the largest size of a terminal, the wording of unknown ids, logical lines, the locked input writer, the batches of output and the views of a terminal model that panes share.
list(APPEND MUX_SOURCES pane/pane.cpp pane/logical-line.cpp pane/locked-writer.cpp
  pane/terminal-view.cpp pane/output-batch.cpp pane/size-limit.cpp pane/unknown-ids.cpp)
list(APPEND MUX_DEPS surface term dynamic_value input_types process_info pty)
