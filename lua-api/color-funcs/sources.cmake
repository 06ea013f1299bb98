# The colour module of the corvane module (corvane.color): the ColorWrap object, scheme files in and out, colours of images.
list(APPEND LUA_API_SOURCES
  color-funcs/color-object.cpp
  color-funcs/scheme-import.cpp
  color-funcs/image-scale.cpp
  color-funcs/image-colors.cpp
  color-funcs/color-functions.cpp)
list(APPEND LUA_API_TEST_DEPS test_support_images)
list(APPEND LUA_API_DEPS color cell config term color_gradient logging dynamic_value utf8 errors fmt::fmt
  PkgConfig::NLOHMANN_JSON PkgConfig::YAML_CPP)
