# The diagnostic text forms: records, tuples, lists and maps in one line or the pretty layout, and the leaf spellings.
list(APPEND CODEC_SOURCES
  text/text-writer.cpp)
