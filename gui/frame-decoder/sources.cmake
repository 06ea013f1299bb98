# The image frame decoder: encoded images (PNG, APNG, GIF, WebP and the
# still formats of cell/) decoded frame by frame on a small pool of threads
# into the blob storage, two frames ahead of the window that shows them.
list(APPEND GUI_SOURCES
  frame-decoder/decoded-frame.cpp
  frame-decoder/frame-stream.cpp
  frame-decoder/decoder-pool.cpp
  frame-decoder/start-decoding.cpp)
list(APPEND GUI_DEPS cell blob_store)
list(APPEND GUI_TEST_DEPS test_support_images)
