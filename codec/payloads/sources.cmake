# The payload records, one file per family: session, tree, spawn, control, input, lines, images, render, alerts and cursor.
list(APPEND CODEC_SOURCES
  payloads/alert-payloads.cpp
  payloads/image-payloads.cpp
  payloads/input-payloads.cpp
  payloads/line-payloads.cpp
  payloads/serialized-lines.cpp
  payloads/session-payloads.cpp
  payloads/spawn-payloads.cpp
  payloads/tree-payloads.cpp)
