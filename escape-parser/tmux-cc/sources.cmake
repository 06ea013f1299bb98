list(APPEND ESCAPE_PARSER_SOURCES
  tmux-cc/control-line.cpp
  tmux-cc/debug-quote.cpp
  tmux-cc/error-support.cpp
  tmux-cc/events.cpp
  tmux-cc/grammar.cpp
  tmux-cc/grammar-engine.cpp
  tmux-cc/layout-grammar.cpp
  tmux-cc/line-grammar.cpp
  tmux-cc/rule.cpp
  tmux-cc/stream-reader.cpp
  tmux-cc/token.cpp
  tmux-cc/unescape.cpp
  tmux-cc/window-layout.cpp)
list(APPEND ESCAPE_PARSER_DEPS cell utf8)
