# The prompt bridge through which secrets are asked of the user, and how
# often each is asked.
list(APPEND SSH_SOURCES
  auth/ask-user.cpp
  auth/key-passphrase.cpp
  auth/password-tries.cpp)
