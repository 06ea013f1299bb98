# Admitting work at a configured rate (GCRA) that follows configuration reloads.
list(APPEND MUX_SOURCES ratelim/rate-limiter.cpp)
list(APPEND MUX_TEST_SOURCES ratelim/tests/rate-limiter-test.cpp)
