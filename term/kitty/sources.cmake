# Kitty graphics: the KittyGraphics store with its narrow context,
# transmission, placements and deletion, queries and animation frames.
find_package(ZLIB REQUIRED)
list(APPEND TERM_SOURCES
  kitty/frame-draw.cpp
  kitty/kitty-decode.cpp
  kitty/kitty-frames.cpp
  kitty/kitty-inflate.cpp
  kitty/kitty-log.cpp
  kitty/kitty-placement.cpp
  kitty/kitty-transmit.cpp)
list(APPEND TERM_DEPS blob_store cell escape_parser ZLIB::ZLIB)
