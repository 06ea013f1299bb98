# Integer range sets: the code points a face covers and those fallback still wants.
list(APPEND FONT_TEST_SOURCES ranges/tests/range-set-test.cpp)
