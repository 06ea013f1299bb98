# Serialization: JSON, YAML and TOML texts to Lua values and back through one value model (corvane.serde).
pkg_check_modules(NLOHMANN_JSON REQUIRED IMPORTED_TARGET nlohmann_json)
pkg_check_modules(YAML_CPP REQUIRED IMPORTED_TARGET yaml-cpp)
list(APPEND LUA_API_SOURCES
  serialization/json-value.cpp
  serialization/json-reader.cpp
  serialization/json-writer.cpp
  serialization/yaml-scalars.cpp
  serialization/yaml-reader.cpp
  serialization/yaml-writer.cpp
  serialization/toml-reader.cpp
  serialization/toml-writer.cpp
  serialization/lua-to-json.cpp
  serialization/json-to-lua.cpp
  serialization/serde-functions.cpp)
list(APPEND LUA_API_DEPS config utf8 errors dynamic_value PkgConfig::NLOHMANN_JSON PkgConfig::YAML_CPP)
