/*
 * Builds the two glyph programs, from kept binaries if possible and from source otherwise.
 * compile_glyph_program tries the binaries first, then walks the version headers until one
 * compiles both programs, and saves that pair for the next start. Each attempt goes through
 * compile_program, which compiles the two stages and links them. Errors travel up as results
 * carrying the driver's log, and are joined into one message if no header works.
 */
#include "gui/render/gl-program.h"

#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "gui/render/log-targets.h"
#include "gui/render/program-binaries.h"
#include "gui/render/shader-sources.h"
#include "logging/log.h"

namespace gui::render::gl {
namespace {

std::string shader_log(GLuint shader) {
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // The reported length counts the closing zero and is 0 when there is no log. One byte is held
  // even then, and the trimming below removes it: a log of "bad\n" has length 5 and comes out as
  // "bad".
  std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
  glGetShaderInfoLog(shader, length, nullptr, log.data());
  while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
  return log;
}

std::string program_log(GLuint program) {
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
  glGetProgramInfoLog(program, length, nullptr, log.data());
  while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
  return log;
}

errors::Result<Shader> compile_stage(GLenum stage, std::string_view source, std::string_view what) {
  Shader shader(glCreateShader(stage));
  const GLchar* text = source.data();
  const auto length = static_cast<GLint>(source.size());
  // A string_view need not end in a zero, so the length is passed along with the text.
  glShaderSource(shader.id(), 1, &text, &length);
  glCompileShader(shader.id());
  GLint ok = GL_FALSE;
  glGetShaderiv(shader.id(), GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) return errors::failf("{}: {}", what, shader_log(shader.id()));
  return shader;
}

}  // namespace

errors::Result<Program> compile_program(std::string_view vertex_source,
                                        std::string_view fragment_source, bool retrievable) {
  auto vertex = compile_stage(GL_VERTEX_SHADER, vertex_source, "vertex shader");
  if (!vertex) return std::unexpected(std::move(vertex.error()));
  auto fragment = compile_stage(GL_FRAGMENT_SHADER, fragment_source, "fragment shader");
  if (!fragment) return std::unexpected(std::move(fragment.error()));
  // The shader handles delete their objects on return, but OpenGL keeps an attached shader until
  // the program lets go of it, so the order of destruction does not matter.
  Program program(glCreateProgram());
  glAttachShader(program.id(), vertex->id());
  glAttachShader(program.id(), fragment->id());
  // The hint takes effect at the next link, so it must be set before glLinkProgram.
  if (retrievable) glProgramParameteri(program.id(), GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
  glLinkProgram(program.id());
  GLint ok = GL_FALSE;
  glGetProgramiv(program.id(), GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) return errors::failf("link: {}", program_log(program.id()));
  return program;
}

errors::Result<GlyphProgram> compile_glyph_program() {
  static constexpr std::string_view kVersions[] = {"330 core", "330", "320 es", "300 es"};
  std::vector<std::string> failures;
  // Both stages start with the colour functions they share.
  const std::string_view colour = shader_text("glyph-colour.glsl");
  const std::optional<std::filesystem::path> kept = program_binaries_dir();
  // keep implies that kept holds a path, which is what allows *kept to be read further down.
  const bool keep = kept && program_binaries_supported();
  std::string key;
  if (keep) {
    key = program_binaries_key(
        {colour, shader_text("glyph-vertex.glsl"), shader_text("glyph-fragment.glsl")});
    // Position is all that tells the two programs apart: the full one is first and the plain one
    // second, in the same order as they are saved below.
    if (auto loaded = load_program_binaries(*kept, key, 2)) {
      logging::debug(kRenderTarget, "glyph programs linked from their kept binaries");
      return GlyphProgram{std::move(loaded->programs[0]), std::move(loaded->programs[1]),
                          std::move(loaded->version)};
    }
  }
  for (std::string_view version : kVersions) {
    const std::string vertex =
        fmt::format("\t#version {}{}{}", version, colour, shader_text("glyph-vertex.glsl"));
    // #version has to come before everything but white space and comments, so the defines follow
    // it; they precede the shared text because a define acts only on what comes after it.
    const auto fragment = [&](std::string_view defines) {
      return fmt::format("\t#version {}\n{}#extension GL_EXT_blend_func_extended : enable{}{}", version, defines,
                         colour, shader_text("glyph-fragment.glsl"));
    };
    auto program = compile_program(vertex, fragment("#define TEXEL_COLORS\n"), keep);
    if (!program) {
      failures.push_back(fmt::format("shader version: {}: {}", version, program.error().to_string()));
      continue;
    }
    // A header counts only if both programs compile with it. If this one fails, the full program
    // already built is dropped and the next header is tried for both.
    auto plain = compile_program(vertex, fragment(""), keep);
    if (!plain) {
      failures.push_back(fmt::format("shader version: {}: without texel colours: {}", version,
                                     plain.error().to_string()));
      continue;
    }
    // A set that cannot be kept is compiled again next time.
    if (keep) {
      // Saving takes pointers to the programs, so it must happen before they are moved into the
      // result.
      if (auto saved = save_program_binaries(*kept, key, version, {&*program, &*plain}); !saved) {
        logging::debug(kRenderTarget, "glyph programs not kept: {}", saved.error().to_string());
      }
    }
    return GlyphProgram{std::move(*program), std::move(*plain), std::string(version)};
  }
  // Every pass of the loop either returns or records one failure, so the message has four entries
  // here.
  return errors::failf("Failed to compile shaders: {}", fmt::join(failures, "\n"));
}

}  // namespace gui::render::gl
