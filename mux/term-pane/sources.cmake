# In-process terminal panes: the toolkit terminal that code of this process draws on, its pane and domain, and the session runner that shows one in a tab while a function runs.
list(APPEND MUX_SOURCES
  term-pane/input-conversion.cpp
  term-pane/render-writer.cpp
  term-pane/vantile-terminal.cpp
  term-pane/vantile-terminal-pane.cpp
  term-pane/vantile-terminal-domain.cpp
  term-pane/allocate-terminal.cpp
  term-pane/in-process-runner.cpp
  term-pane/end-in-process-panes.cpp)
list(APPEND MUX_DEPS config term vantile pty executor)
