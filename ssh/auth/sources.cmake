# The prompt bridge through which secrets are asked of the user.
list(APPEND SSH_SOURCES
  auth/ask-user.cpp
  auth/password-tries.cpp)
