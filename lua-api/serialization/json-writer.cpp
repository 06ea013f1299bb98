// The JSON writer over the library's serializer.

#include "lua-api/serialization/json-writer.h"

namespace lua_api::serialization {

errors::Result<std::string> write_json(const JsonValue& value, JsonLayout layout) {
  try {
    return value.dump(layout == JsonLayout::Pretty ? 2 : -1);
  } catch (const JsonValue::exception& error) {
    return errors::fail(error.what());
  }
}

}  // namespace lua_api::serialization
