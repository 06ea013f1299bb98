# Read by CTest (through each test binary's TEST_INCLUDE_FILES, see
# tondrel_add_tests): registers one CTest test per GoogleTest suite of the
# binary, named <binary>:<suite>. The suites are listed by running the binary
# with --gtest_list_tests, again only when the binary is newer than the list.
#
# One process per suite rather than per test case: a sanitizer build's test
# binary takes most of a CPU second and hundreds of megabytes just to start
# and to leak-check its data at exit, which ran once for each of thousands of
# cases.
#
# The number of cases is each test's COST, so that a run without earlier
# timings still starts the large suites first; a suite may take the time of
# one case (tondrel_test_timeout) for each of its cases.
#
# Input variables: tondrel_test_binary, tondrel_test_target, tondrel_test_dir,
# tondrel_test_timeout (seconds per case).

set(suites_file "${tondrel_test_dir}/${tondrel_test_target}-suites.txt")

if(NOT EXISTS "${tondrel_test_binary}")
  add_test("${tondrel_test_target}:NOT_BUILT" "${tondrel_test_target}_NOT_BUILT")
  return()
endif()

if(NOT EXISTS "${suites_file}" OR "${tondrel_test_binary}" IS_NEWER_THAN "${suites_file}")
  execute_process(
    COMMAND "${tondrel_test_binary}" --gtest_list_tests
    WORKING_DIRECTORY "${tondrel_test_dir}"
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE listing_errors
    RESULT_VARIABLE listing_status
    TIMEOUT 120)
  if(NOT listing_status EQUAL 0)
    message(FATAL_ERROR "${tondrel_test_binary} --gtest_list_tests failed "
      "(${listing_status}):\n${listing}\n${listing_errors}")
  endif()

  # Only the lines that start a suite matter; parameter values printed in the
  # comments may hold the characters that CMake lists treat specially.
  string(REGEX REPLACE "[][;\\\\]" "" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(content "")
  set(suite "")
  foreach(line IN LISTS lines ITEMS "<end>")
    if(line MATCHES "^  [^ ]" AND NOT suite STREQUAL "")
      math(EXPR cases "${cases} + 1")
      continue()
    endif()
    if(NOT suite STREQUAL "")
      string(APPEND content "${suite} ${cases}\n")
      set(suite "")
    endif()
    if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( .*)?$")
      set(suite "${CMAKE_MATCH_1}")
      set(cases 0)
    endif()
  endforeach()
  file(WRITE "${suites_file}" "${content}")
endif()

# Suites of few but long cases (cmake/slow-test-suites.txt) would start last
# by their count of cases and hold the whole run at its end: they take the
# cost given there instead.
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/slow-test-suites.txt" slow_suites REGEX "^[^#]")

file(STRINGS "${suites_file}" suites)
foreach(entry IN LISTS suites)
  string(REPLACE " " ";" entry "${entry}")
  list(GET entry 0 suite)
  list(GET entry 1 cases)
  math(EXPR timeout "${tondrel_test_timeout} * ${cases}")
  set(test_name "${tondrel_test_target}:${suite}")
  foreach(slow IN LISTS slow_suites)
    if(slow MATCHES "^${test_name} ([0-9]+)$")
      set(cases "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  add_test("${test_name}" "${tondrel_test_binary}" "--gtest_filter=${suite}.*")
  set_tests_properties("${test_name}" PROPERTIES
    WORKING_DIRECTORY "${tondrel_test_dir}"
    TIMEOUT ${timeout}
    COST ${cases}
    SKIP_RETURN_CODE 77)
endforeach()
