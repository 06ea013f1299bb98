# Owned descriptors: duplication that stays close-on-exec, pipes, socket pairs, polling, closing inherited descriptors, counting those open.
list(APPEND PTY_SOURCES
  descriptors/close-descriptors.cpp
  descriptors/descriptor-error.cpp
  descriptors/descriptor-use.cpp
  descriptors/file-descriptor.cpp
  descriptors/io-error.cpp
  descriptors/pipe.cpp
  descriptors/poll.cpp)
