# The payload body encoding: LEB128, the writer and reader with their error, and the field codec over C++ types and described records.
list(APPEND CODEC_SOURCES
  payload/payload-error.cpp
  payload/payload-reader.cpp
  payload/payload-writer.cpp)
