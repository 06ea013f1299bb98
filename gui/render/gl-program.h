#pragma once

// Compiling GLSL into a program, and the glyph programs, which try the
// version headers "330 core", "330", "320 es" and "300 es" in turn so that
// one shader text serves desktop OpenGL 3.3 and OpenGL ES 3.x.

#include <string>
#include <string_view>

#include "errors/error.h"
#include "gui/render/gl-objects.h"

namespace gui::render::gl {

// A linked program of the two stages; the error is the compiler's or
// linker's log ("vertex shader: ...", "fragment shader: ...", "link: ...").
// `retrievable` asks the driver to keep the program's binary for
// glGetProgramBinary.
errors::Result<Program> compile_program(std::string_view vertex_source,
                                        std::string_view fragment_source,
                                        bool retrievable = false);

struct GlyphProgram {
  // Every colouring mode.
  Program program;
  // Fills, glyphs and grey-scale masks only: nothing that takes its colour
  // from a texel, which a software renderer would pay for in every pixel.
  Program plain;
  std::string version;  // the header that compiled
};

// Both programs from one shader text, the full one with TEXEL_COLORS
// defined; linked from the kept binaries when program_binaries_dir() holds
// them for this driver and these shaders, else compiled and then kept
// there. "Failed to compile shaders: " then one "shader version: {}: {}"
// line per header when none compiles.
errors::Result<GlyphProgram> compile_glyph_program();

}  // namespace gui::render::gl
