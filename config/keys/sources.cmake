# Key texts and their resolution by the key map preference, keys with modifiers, key and mouse bindings, the leader key, and the key tables and mouse map built from the bindings.
list(APPEND CONFIG_SOURCES
  keys/binding-tables.cpp
  keys/configured-key-code.cpp
  keys/input-debug.cpp
  keys/key-binding.cpp
  keys/mouse-binding.cpp
  keys/mouse-button.cpp)
list(APPEND CONFIG_DEPS input_types)
