# Fallback fonts: characters no loaded font has, resolved to fonts on a worker thread, and the hourly report of those nothing covers.
list(APPEND FONT_SOURCES fallback/fallback-resolver.cpp)
