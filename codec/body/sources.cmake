# Frame bodies: a record encoded plain or through zstd when that is shorter, and decoded back with bounded decompression.
list(APPEND CODEC_SOURCES
  body/body.cpp)
