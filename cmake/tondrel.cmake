# Helpers that give every library, test binary and benchmark the same shape.

# tondrel_add_library(<name> SOURCES ... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...])
# A static library whose headers are included from the repository top,
# e.g. #include "dynamic-value/value.h".
function(tondrel_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  tondrel_precompile_common_headers(${name} ${ARG_SOURCES})
  if(TONDREL_UNITY_LIBRARIES)
    tondrel_compile_in_batches(${name} ${TONDREL_UNITY_LIBRARIES_BATCH})
  endif()
  tondrel_link_archives_at_folder_end()
endfunction()

# tondrel_compile_in_batches(<target> <files per batch>)
# The target's files compiled a batch to a translation unit (CMake's unity
# build). Each file is included by its batch, so g++ takes the types of its
# anonymous namespace for a header's and warns where a header's template (a
# coroutine's frame) holds one: only in a batch, and no fault.
function(tondrel_compile_in_batches target batch_size)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch_size})
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
endfunction()

# The libraries compiled in batches too (CMake's unity build): the headers a
# library's files share are parsed once per batch instead of once per file.
# The Release build of the programs (./dev.sh run) compiles in about 40% of
# the CPU time, the AddressSanitizer build's libraries in about half; the
# latter is CI's first lane, so a clash of file-local names between the files
# of a library fails there too. Not in the ThreadSanitizer and fuzz builds,
# where it is untried. Files with compile options or definitions of their own
# stay out of the batches (CMake leaves them out).
if(TONDREL_TSAN OR TONDREL_FUZZ)
  set(unity_libraries_default OFF)
else()
  set(unity_libraries_default ON)
endif()
option(TONDREL_UNITY_LIBRARIES "Compile each library's files in batches (unity build)"
  ${unity_libraries_default})
set(TONDREL_UNITY_LIBRARIES_BATCH 8 CACHE STRING "Library files per batch of a unity-built library")

# tondrel_precompile_common_headers(<target> <sources>...)
# Precompiles, once for the target, the standard and fmt headers that at
# least a quarter of its C++ files include, themselves or through the
# project headers they include: parsing them was two to four CPU
# seconds of every file. The list is read from the files at configure time,
# so a new file needs nothing more; a target of few files gets no header (it
# would cost more to make than it saves). A file with compile options or
# definitions of its own (-mavx2, -O2, a soname) would not accept the header
# under every compiler and goes without it.
set(TONDREL_PRECOMPILE_MIN_FILES 4 CACHE STRING
  "Fewest C++ files of a library for which its common headers are precompiled (0: never)")
function(tondrel_precompile_common_headers target)
  set(files "")
  foreach(source IN LISTS ARGN)
    if(source MATCHES "\\.cpp$")
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}")
      list(APPEND files "${source}")
    endif()
  endforeach()
  list(LENGTH files file_count)
  if(TONDREL_PRECOMPILE_MIN_FILES EQUAL 0 OR file_count LESS TONDREL_PRECOMPILE_MIN_FILES)
    return()
  endif()
  # Only in the sanitizer builds, which compile the whole tree: an -O2 build
  # through the header reports -Warray-bounds and -Wstringop-overflow inside
  # inlined libstdc++ code that it does not report without it.
  if(NOT TONDREL_SANITIZE AND NOT TONDREL_TSAN)
    return()
  endif()
  set(headers "")
  foreach(file IN LISTS files)
    if(NOT EXISTS "${file}")
      continue()
    endif()
    get_source_file_property(own_options "${file}" COMPILE_OPTIONS)
    get_source_file_property(own_definitions "${file}" COMPILE_DEFINITIONS)
    if(own_options OR own_definitions)
      set_source_files_properties("${file}" PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
    # The file's own includes and those of the project headers it includes.
    file(STRINGS "${file}" lines REGEX "^#include [<\"]")
    set(includes "")
    foreach(line IN LISTS lines)
      if(line MATCHES "^#include \"([^\"]+\\.h)\"")
        set(header_file "${PROJECT_SOURCE_DIR}/${CMAKE_MATCH_1}")
        if(EXISTS "${header_file}")
          file(STRINGS "${header_file}" header_lines REGEX "^#include <")
          list(APPEND lines ${header_lines})
        endif()
      endif()
    endforeach()
    foreach(line IN LISTS lines)
      if(line MATCHES "^#include (<([a-z_]+|fmt/[a-z]+\\.h)>)")
        list(APPEND includes "${CMAKE_MATCH_1}")
      endif()
    endforeach()
    list(REMOVE_DUPLICATES includes)
    foreach(header IN LISTS includes)
      string(MAKE_C_IDENTIFIER "${header}" key)
      if(NOT DEFINED count_${key})
        set(count_${key} 0)
        list(APPEND headers "${header}")
      endif()
      math(EXPR count_${key} "${count_${key}} + 1")
    endforeach()
  endforeach()
  math(EXPR least "(${file_count} + 3) / 4")
  set(common "")
  foreach(header IN LISTS headers)
    string(MAKE_C_IDENTIFIER "${header}" key)
    if(count_${key} GREATER_EQUAL least)
      # For C++ files only (some libraries hold C files too); the header's
      # closing > would end the expression.
      string(REPLACE ">" "$<ANGLE-R>" quoted "${header}")
      # fmt last: its headers include standard ones.
      if(header MATCHES "^<fmt/")
        list(APPEND common_fmt "$<$<COMPILE_LANGUAGE:CXX>:${quoted}>")
      else()
        list(APPEND common "$<$<COMPILE_LANGUAGE:CXX>:${quoted}>")
      endif()
    endif()
  endforeach()
  list(SORT common)
  list(SORT common_fmt)
  if(common OR common_fmt)
    target_precompile_headers(${target} PRIVATE ${common} ${common_fmt})
  endif()
endfunction()

# tondrel_add_program(<name> SOURCES ... DEPS ...)
# One of the three programs, built into <build>/bin beside the other two:
# they find each other in their own directory (the front end execs the GUI,
# a client starts the server), in the build tree as where they are installed.
function(tondrel_add_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin")
  if(TONDREL_LLD)
    # The Release program written with write() rather than through a
    # mapping: the page cache then holds it in large folios, and each start
    # of a freshly built tondrel-tty faults in its code about a millisecond
    # sooner than from the 4 KiB pages a mapping leaves (as fast as an
    # installed copy). Its ten thousand relative relocations are packed into
    # a few kilobytes that the loader reads at start instead of three
    # hundred (glibc 2.36 reads them).
    target_link_options(${name} PRIVATE
      $<$<CONFIG:Release>:-Wl,--no-mmap-output-file>
      $<$<CONFIG:Release>:-Wl,-z,pack-relative-relocs>)
  endif()
  install(TARGETS ${name} RUNTIME DESTINATION bin)
endfunction()

# The test files of a binary compiled in batches, one translation unit per
# batch (CMake's unity build): the headers of the library under test are then
# parsed, and its templates instantiated, once per batch instead of once per
# file, which was most of a test file's compile time; the sanitizer builds
# compile their test files in about half the CPU time. On by default in those
# builds, so that every build that runs the tests groups them as CI does. The
# files of a batch share one scope: helpers at namespace scope need names of
# their own (two files' anonymous-namespace `read_file` collide), and inside
# a library with a `testing` namespace of its own GoogleTest's is `::testing`.
if(TONDREL_SANITIZE OR TONDREL_TSAN)
  set(unity_tests_default ON)
else()
  set(unity_tests_default OFF)
endif()
option(TONDREL_UNITY_TESTS "Compile each test binary's files in batches (unity build)"
  ${unity_tests_default})
set(TONDREL_UNITY_TESTS_BATCH 8 CACHE STRING "Test files per batch of a unity-built test binary")

# tondrel_add_tests(<name> DEPS ... [DATA_DIR <dir>])
# The one GoogleTest binary of the library in the calling folder; each test
# suite becomes one CTest test, <name>:<suite> (run one case with the
# binary's --gtest_filter). The test files are listed next to the tests:
# every tests/CMakeLists.txt of the library (<library>/tests/ and
# <library>/<area>/tests/) is added here as a subdirectory and adds its files
# with target_sources(<name> PRIVATE ...), and with them any links,
# definitions or helper programs its tests need. A test file left out of every
# list fails the configuration, so that no test silently stops running.
# DATA_DIR is passed to the tests as TONDREL_TEST_DATA_DIR. SINGLE_THREADED
# marks a library whose code and tests start no thread and share nothing
# between threads: the ThreadSanitizer build, which looks for races only,
# leaves its tests out. A build with TONDREL_TESTS=OFF has no test binaries.
# tondrel_link_in_startup_order(<program> <order file>)
# The Release program is linked without the code and data nothing uses, with
# the functions of the order file laid out together, so that a run faults in
# a few pages of it instead of pages all over it (the order is lld's only;
# names gone from the code are passed over without a warning).
function(tondrel_link_in_startup_order program order)
  target_link_options(${program} PRIVATE $<$<CONFIG:Release>:-Wl,--gc-sections>)
  if(TONDREL_LLD)
    target_link_options(${program} PRIVATE
      $<$<CONFIG:Release>:-Wl,--symbol-ordering-file=${order}>
      $<$<CONFIG:Release>:-Wl,--no-warn-symbol-ordering>)
    set_property(TARGET ${program} APPEND PROPERTY LINK_DEPENDS "${order}")
  endif()
endfunction()

function(tondrel_add_tests name)
  cmake_parse_arguments(ARG "SINGLE_THREADED" "DATA_DIR" "DEPS" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "tondrel_add_tests(${name}): unexpected arguments "
      "${ARG_UNPARSED_ARGUMENTS}; test files are listed in the tests/CMakeLists.txt "
      "beside them")
  endif()
  if(NOT TONDREL_TESTS OR (TONDREL_TSAN AND ARG_SINGLE_THREADED))
    return()
  endif()
  add_executable(${name})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock test_support_main)
  if(TONDREL_UNITY_TESTS)
    tondrel_compile_in_batches(${name} ${TONDREL_UNITY_TESTS_BATCH})
  endif()
  # Set as a property, not through target_precompile_headers(REUSE_FROM),
  # which wants test-support configured already.
  set_property(TARGET ${name} PROPERTY PRECOMPILE_HEADERS_REUSE_FROM test_support_main)
  if(ARG_DATA_DIR)
    target_compile_definitions(${name} PRIVATE TONDREL_TEST_DATA_DIR="${ARG_DATA_DIR}")
  endif()

  file(GLOB test_lists CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/tests/CMakeLists.txt"
    "${CMAKE_CURRENT_SOURCE_DIR}/*/tests/CMakeLists.txt")
  foreach(test_list IN LISTS test_lists)
    get_filename_component(test_dir "${test_list}" DIRECTORY)
    add_subdirectory("${test_dir}")
  endforeach()

  get_target_property(listed ${name} SOURCES)
  file(GLOB_RECURSE test_files CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*-test.cpp")
  foreach(test_file IN LISTS test_files)
    if(NOT test_file IN_LIST listed)
      message(FATAL_ERROR "${name}: ${test_file} is in no tests/CMakeLists.txt")
    endif()
  endforeach()

  # One CTest test per GoogleTest suite, listed when CTest runs (see
  # cmake/gtest-suites.cmake for why not one per case).
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${name}-include.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(tondrel_test_binary [=[$<TARGET_FILE:${name}>]=])
set(tondrel_test_target [=[${name}]=])
set(tondrel_test_dir [=[${CMAKE_CURRENT_BINARY_DIR}]=])
set(tondrel_test_timeout 300)
include([=[${PROJECT_SOURCE_DIR}/cmake/gtest-suites.cmake]=])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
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

# tondrel_embed_files(<object-library> NAMESPACE <ns> FUNCTION <name>
#                     HEADER <include> TYPE <type> FILES <file>...)
# Embeds files in the program at build time. Makes an object library whose
# generated source holds each file through the assembler's .incbin, so that
# megabytes of data cost no compiler time, and defines
#   std::span<const <type>> <ns>::<name>();
# listing {file name, bytes} for every file in the given order. <type> is an
# aggregate {std::string_view name; std::span<const std::uint8_t> data;}
# declared in <include>. Add $<TARGET_OBJECTS:<object-library>> to the
# sources of the library that declares the function.
function(tondrel_embed_files target)
  cmake_parse_arguments(ARG "" "NAMESPACE;FUNCTION;HEADER;TYPE" "FILES" ${ARGN})
  set(embed_asm "")
  set(embed_decls "")
  set(embed_table "")
  set(embed_index 0)
  foreach(file IN LISTS ARG_FILES)
    if(NOT EXISTS "${file}")
      message(FATAL_ERROR "${target}: the embedded file ${file} is missing")
    endif()
    get_filename_component(file_name "${file}" NAME)
    set(symbol "tondrel_${target}_${embed_index}")
    string(APPEND embed_asm
      "    .globl ${symbol}, ${symbol}_end\n"
      "    .hidden ${symbol}, ${symbol}_end\n"
      "    .balign 16\n"
      "${symbol}:\n"
      "    .incbin \"${file}\"\n"
      "${symbol}_end:\n")
    string(APPEND embed_decls
      "extern \"C\" __attribute__((visibility(\"hidden\"))) const std::uint8_t ${symbol}[], ${symbol}_end[];\n")
    string(APPEND embed_table "      {\"${file_name}\", {${symbol}, ${symbol}_end}},\n")
    math(EXPR embed_index "${embed_index} + 1")
  endforeach()

  set(embed_source "${CMAKE_CURRENT_BINARY_DIR}/generated/${target}.cpp")
  file(CONFIGURE OUTPUT "${embed_source}" @ONLY CONTENT [=[
// Generated by tondrel_embed_files (cmake/tondrel.cmake): the files embedded
// in @target@.

#include <cstdint>

#include "@ARG_HEADER@"

asm(R"(
    .section .rodata
@embed_asm@    .previous
)");

@embed_decls@
namespace @ARG_NAMESPACE@ {

std::span<const @ARG_TYPE@> @ARG_FUNCTION@() {
  static const @ARG_TYPE@ files[] = {
@embed_table@  };
  return files;
}

}  // namespace @ARG_NAMESPACE@
]=])
  # Compiled without the compiler launcher: a cache keyed on the source text
  # would not see a change of an embedded file behind .incbin.
  add_library(${target} OBJECT "${embed_source}")
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}")
  set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER "")
  set_source_files_properties("${embed_source}" PROPERTIES OBJECT_DEPENDS "${ARG_FILES}")
endfunction()

# tondrel_soname(<variable> <library files>)
# The soname recorded in a shared library (libgit2.so -> libgit2.so.1.5),
# the first of a pkg-config module's list, for a library that a program
# opens on first use (lazy-library/) rather than links: the name that the
# installed runtime package provides.
function(tondrel_soname variable libraries)
  list(GET libraries 0 library)
  execute_process(COMMAND "${CMAKE_OBJDUMP}" -p "${library}"
    OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
  if(failed OR NOT dump MATCHES "SONAME +([^\n ]+)")
    message(FATAL_ERROR "no soname found in ${library}")
  endif()
  set(${variable} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()
