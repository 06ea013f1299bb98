# Sets of row numbers kept as sorted half-open ranges.
list(APPEND MUX_SOURCES rangeset/range-set.cpp)
