# Local pseudo-terminals: openpty, the master's readers and writer, spawning a session leader on the slave, waiting for and killing the child.
list(APPEND PTY_SOURCES
  native/native-child.cpp
  native/native-master.cpp
  native/native-pty-system.cpp
  native/native-slave.cpp
  native/process-signaller.cpp
  native/signal-calls.cpp
  native/spawn-process.cpp)
list(APPEND PTY_TEST_SOURCES
  native/tests/pty-test-helpers.cpp
  native/tests/native-pty-test.cpp
  native/tests/spawn-state-test.cpp
  native/tests/login-shell-test.cpp
  native/tests/kill-test.cpp
  native/tests/spawn-stress-test.cpp)
