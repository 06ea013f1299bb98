#pragma once

// Linked programs kept on disk in the driver's own binary form, so that a
// start after the first links its glyph programs without running the GLSL
// compiler, whose first use costs a software renderer some 8 ms of every
// start. A set is keyed by the driver's strings and the shader texts: another
// driver, another version of it or other shaders compile afresh, and a file
// the driver refuses is compiled over.
//
//   keep_program_binaries_in(cache / "gl");  // once, before any context
//   const std::string key = program_binaries_key({vertex, fragment});
//   if (auto kept = load_program_binaries(*program_binaries_dir(), key, 2)) ...
//   else { compile; save_program_binaries(*program_binaries_dir(), key, version, {&a, &b}); }

#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "errors/error.h"
#include "gui/render/gl-objects.h"

namespace gui::render::gl {

// Where binaries are kept; none, the default, keeps none.
void keep_program_binaries_in(std::optional<std::filesystem::path> dir);
std::optional<std::filesystem::path> program_binaries_dir();

// Whether the current context hands out program binaries at all.
bool program_binaries_supported();

// A hash, in hex, of the current context's driver strings and `texts`.
std::string program_binaries_key(std::initializer_list<std::string_view> texts);

struct KeptPrograms {
  std::string version;  // what the programs were compiled as
  std::vector<Program> programs;
};

// The `count` programs kept under `key`, linked in the current context; none
// when there is no such file, it is malformed, or the driver refuses one of
// them (the errors that raised are taken).
std::optional<KeptPrograms> load_program_binaries(const std::filesystem::path& dir,
                                                  std::string_view key, std::size_t count);

// Keeps `programs` under `key`, replacing the file whole; the sets kept
// under other keys go.
errors::Result<void> save_program_binaries(const std::filesystem::path& dir, std::string_view key,
                                           std::string_view version,
                                           std::initializer_list<const Program*> programs);

}  // namespace gui::render::gl
