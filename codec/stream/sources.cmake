# Streams: the asynchronous read-some/write-some interface, a blocking descriptor behind it, and the buffered adapter for connection owners.
list(APPEND CODEC_SOURCES
  stream/buffered-stream.cpp
  stream/fd-stream.cpp)
