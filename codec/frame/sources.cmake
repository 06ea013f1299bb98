# Frames: length, serial and ident around a body, written and read asynchronously or with blocking reads.
list(APPEND CODEC_SOURCES
  frame/frame.cpp)
