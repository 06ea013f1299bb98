# EGL: the library loaded at run time (opened ahead on a thread of its own, which also makes the first context) with its attempts and software fallback, config choice, the window's surface and context, the OpenGL context and frames the renderer draws with, its textures, and the devices the library lists.
list(APPEND WINDOW_SOURCES
  egl/egl-wrapper.cpp
  egl/egl-devices.cpp
  egl/egl-error.cpp
  egl/config-info.cpp
  egl/gl-connection.cpp
  egl/gl-context.cpp
  egl/gl-texture.cpp
  egl/driver-preload.cpp
  egl/context-ahead.cpp)
list(APPEND WINDOW_PRIVATE_DEPS ${CMAKE_DL_LIBS} startup_env)
