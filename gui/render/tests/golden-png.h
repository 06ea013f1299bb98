#pragma once

// Frames read back from OpenGL kept as PNG goldens: written for a person to
// look at, read back, and compared with a tolerance that absorbs the
// rounding of software rasterizers.
//
//   std::string why = check_frame_golden(pixels, w, h, "pane-paint/tests/golden", "cursor");
//   EXPECT_TRUE(why.empty()) << why;
//
// TONDREL_UPDATE_GOLDENS=1 writes the golden instead; look at it before
// committing.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace gui::render::testing {

// 0xRRGGBBAA pixels, top row first, of an opaque frame.
void write_frame_png(const std::filesystem::path& path, const std::vector<std::uint32_t>& pixels, int w,
                     int h);
std::optional<std::vector<std::uint32_t>> read_frame_png(const std::filesystem::path& path, int w, int h);
// Pixels whose channels differ by more than `tolerance`.
std::size_t differing_pixels(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b,
                             int tolerance = 3);

// Writes the frame to the build's goldens/ folder and compares it with
// `<golden_dir>/<name>.png` under the source tree: at most one pixel in a
// thousand beyond the tolerance. Empty when they match, else what differs.
std::string check_frame_golden(const std::vector<std::uint32_t>& pixels, int w, int h,
                               const std::string& golden_dir, const std::string& name, int tolerance = 3);

}  // namespace gui::render::testing
