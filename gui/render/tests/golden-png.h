#pragma once

// Frames read back from OpenGL kept as PNG goldens: written for a person
// to look at, read back, and compared with a tolerance. Pixels are
// 0xRRGGBBAA, top row first, as OffscreenGl::read_pixels gives them.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace gui::render::testing {

void write_png(const std::filesystem::path& path, const std::vector<std::uint32_t>& pixels, int w, int h);
// None when the file is missing or not w x h.
std::optional<std::vector<std::uint32_t>> read_png(const std::filesystem::path& path, int w, int h);
// Pixels with a channel that differs by more than 3.
std::size_t differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b);

// Writes the frame to `out_dir`/`name`.png, then compares it with
// `golden_dir`/`name`.png, allowing one pixel in a thousand to differ;
// TONDREL_UPDATE_GOLDENS=1 writes the golden instead. Empty on success,
// else what is wrong.
std::string check_golden_png(const std::vector<std::uint32_t>& pixels, int w, int h,
                             const std::filesystem::path& golden_dir, const std::filesystem::path& out_dir,
                             const std::string& name);

}  // namespace gui::render::testing
