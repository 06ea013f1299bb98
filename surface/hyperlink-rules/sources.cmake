# Implicit-link rules: PCRE2 gives look-around, back-references and hard
# limits on the work of one match attempt.
if(NOT TARGET PkgConfig::SURFACE_PCRE2)
  pkg_check_modules(SURFACE_PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
endif()

list(APPEND SURFACE_SOURCES
  hyperlink-rules/cell-links.cpp
  hyperlink-rules/link-free-texts.cpp
  hyperlink-rules/regex.cpp
  hyperlink-rules/rule.cpp)
list(APPEND SURFACE_DEPS cell dynamic_value logging utf8 PkgConfig::SURFACE_PCRE2)
