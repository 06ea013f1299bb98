# Fingerprints, trust questions and known_hosts appends shared by both back ends.
list(APPEND SSH_SOURCES
  host-key/host-key-check.cpp)
