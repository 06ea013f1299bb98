# URL functions of the corvane module (corvane.url.parse and encode) and the Url object through which URLs reach Lua.
list(APPEND LUA_API_SOURCES
  url-funcs/url-object.cpp
  url-funcs/url-functions.cpp)
list(APPEND LUA_API_DEPS url errors fmt::fmt)
