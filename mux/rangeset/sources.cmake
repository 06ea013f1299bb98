# Sets of row numbers kept as sorted half-open ranges.
list(APPEND MUX_SOURCES rangeset/range-set.cpp)
list(APPEND MUX_TEST_SOURCES rangeset/tests/range-set-test.cpp)
