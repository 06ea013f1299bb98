# Finding fonts: the fontconfig wrapper and locator (its configuration loaded ahead at start-up), the choice of locator, and the databases of built-in and font_dirs fonts searched by name and coverage.
pkg_check_modules(FONT_FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
list(APPEND FONT_SOURCES
  locate/font-database.cpp
  locate/font-locator.cpp
  locate/fontconfig-charset.cpp
  locate/fontconfig-enumerate.cpp
  locate/fontconfig-fallback.cpp
  locate/fontconfig-handles.cpp
  locate/fontconfig-load.cpp
  locate/fontconfig-pattern.cpp
  locate/fontconfig-warmup.cpp)
list(APPEND FONT_DEPS PkgConfig::FONT_FONTCONFIG startup_env)
