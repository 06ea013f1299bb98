# Battery information of the corvane module: battery_info over the kernel's power-supply class.
list(APPEND LUA_API_SOURCES
  battery/battery-info.cpp
  battery/power-supply-reader.cpp
  battery/battery-functions.cpp)
list(APPEND LUA_API_DEPS dynamic_value utf8 errors fmt::fmt)
