# Helpers that give every library, test binary and benchmark the same shape.

# tondrel_add_library(<name> SOURCES ... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...])
# A static library whose headers are included from the repository top,
# e.g. #include "dynamic-value/value.h".
function(tondrel_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# tondrel_add_tests(<name> SOURCES ... DEPS ... [DATA_DIR <dir>])
# A GoogleTest binary; each test case becomes one CTest test.
# DATA_DIR is passed to the tests as TONDREL_TEST_DATA_DIR.
function(tondrel_add_tests name)
  cmake_parse_arguments(ARG "" "DATA_DIR" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  if(ARG_DATA_DIR)
    target_compile_definitions(${name} PRIVATE TONDREL_TEST_DATA_DIR="${ARG_DATA_DIR}")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300)
endfunction()

# tondrel_add_benchmark(<name> SOURCES ... DEPS ... [PLAIN])
# A benchmark program in <build>/bench/. Google Benchmark programs are listed
# in <build>/bench/benchmarks.txt so that `dev.sh bench` can run them all;
# PLAIN programs (which take their own arguments) are built but not listed.
function(tondrel_add_benchmark name)
  cmake_parse_arguments(ARG "PLAIN" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
  if(ARG_PLAIN)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  else()
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark_main)
    set_property(GLOBAL APPEND PROPERTY TONDREL_BENCHMARKS ${name})
  endif()
endfunction()
