/*
 * Finds an embedded shader by exact name and returns a view of its bytes without copying; an
 * unknown name stops the program.
 */
#include "gui/render/shader-sources.h"

#include "errors/panic.h"

namespace gui::render {

std::string_view shader_text(std::string_view name) {
  for (const ShaderFile& file : embedded_shaders()) {
    if (file.name == name) {
      return {reinterpret_cast<const char*>(file.data.data()), file.data.size()};
    }
  }
  errors::panicf("no embedded shader {}", name);
}

}  // namespace gui::render
