# Client identities: who a process is as a multiplexer client, and the registry's record of an attached client.
list(APPEND MUX_SOURCES
  clients/client-id.cpp)
list(APPEND MUX_DEPS config utf8)
