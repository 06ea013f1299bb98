# Admitting work at a configured rate (GCRA) that follows configuration reloads.
list(APPEND MUX_SOURCES ratelim/rate-limiter.cpp)
