# Local pseudo-terminals: openpty, the master's readers and writer, spawning a session leader on the slave, waiting for and killing the child.
list(APPEND PTY_SOURCES
  native/answer-wait.cpp
  native/exec-arguments.cpp
  native/native-child.cpp
  native/native-master.cpp
  native/native-pty-system.cpp
  native/native-slave.cpp
  native/process-signaller.cpp
  native/signal-calls.cpp
  native/spawn-process.cpp)
