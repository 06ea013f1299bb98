# Libraries linked from their static archives rather than as shared
# libraries. Each shared library costs every program start its loading and
# symbol relocation (about a quarter of a millisecond each, more for C++
# ones), a large part of a short run such as `tondrel-tty cli list`. These
# are small, self-contained and called from many places; Debian ships their
# archives beside the shared libraries (an archive that is missing leaves the
# shared library in place).
#
# pkg-config's imported targets name the shared library by its full path:
# at the end of each folder that defines a library, the folder's imported
# targets are rewritten to the archive (a deferred call, so that it sees the
# targets of every sources.cmake of the folder whichever comes first).
set(TONDREL_STATIC_ARCHIVES lua5.4 zstd xxhash pcre2-8 utf8proc yaml-cpp z)
# FindZLIB (the kitty graphics' and the test helpers' ZLIB::ZLIB).
set(ZLIB_USE_STATIC_LIBS ON)

function(tondrel_link_archives_of_folder)
  get_directory_property(imported IMPORTED_TARGETS)
  foreach(target IN LISTS imported)
    get_target_property(libraries ${target} INTERFACE_LINK_LIBRARIES)
    if(NOT libraries)
      continue()
    endif()
    set(rewritten)
    foreach(library IN LISTS libraries)
      if(library MATCHES "^(.*/)lib([^/]+)\\.so$" AND CMAKE_MATCH_2 IN_LIST TONDREL_STATIC_ARCHIVES)
        set(archive "${CMAKE_MATCH_1}lib${CMAKE_MATCH_2}.a")
        if(EXISTS "${archive}")
          set(library "${archive}")
        endif()
      endif()
      list(APPEND rewritten "${library}")
    endforeach()
    set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${rewritten}")
  endforeach()
endfunction()

# Called by tondrel_add_library: once per folder.
function(tondrel_link_archives_at_folder_end)
  get_directory_property(deferred TONDREL_ARCHIVES_DEFERRED)
  if(NOT deferred)
    set_directory_properties(PROPERTIES TONDREL_ARCHIVES_DEFERRED ON)
    cmake_language(DEFER CALL tondrel_link_archives_of_folder)
  endif()
endfunction()
