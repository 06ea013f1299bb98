#pragma once

// `imgcat`: shows an image inline in the terminal it runs in, as an OSC 1337
// File escape on standard output, resized or shrunk to a pixel budget first
// when asked, wrapped for tmux when needed, placed at a cell and held on
// screen until a key when asked. The terminal ("/dev/tty") is probed for
// tmux and its cell size only after the image is read and prepared.
//
//   ImgCatCommand imgcat;
//   imgcat.file_name = "cat.png";
//   if (auto done = imgcat.run(); !done) ...

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cell/image-codec.h"
#include "cli/cwd/tmux-passthru.h"
#include "cli/imgcat/image-resize.h"
#include "cli/unix-tty/terminal-prober.h"
#include "errors/error.h"
#include "escape-parser/osc/iterm.h"

namespace cli::imgcat {

enum class ImageFormatChoice { Png, Jpeg, Input };
using TmuxPassthru = ::cli::TmuxPassthru::Mode;

struct ImageInfo {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  cell::image_codec::Format format = cell::image_codec::Format::Png;
  // ImageInfo { width: 800, height: 600, format: Png }
  std::string debug_string() const;
  friend bool operator==(const ImageInfo&, const ImageInfo&) = default;
};

// "800x600" and "3,4": two unsigned 32-bit numbers.
using CellPosition = std::pair<std::uint32_t, std::uint32_t>;
errors::Result<CellPosition> parse_resize(std::string_view text);
errors::Result<CellPosition> parse_position(std::string_view text);

// The passthrough wrapping of a text for tmux (ESC doubled inside
// ESC P tmux; ... ESC \), with "detect" deciding by the TMUX variable.
inline std::string tmux_encode(TmuxPassthru mode, std::string_view text) {
  return ::cli::TmuxPassthru::encode(mode, text);
}

struct ImgCatCommand {
  escape_parser::osc::ITermImageDimension width;
  escape_parser::osc::ITermImageDimension height;
  bool no_preserve_aspect_ratio = false;
  std::optional<CellPosition> position;
  bool no_move_cursor = false;
  bool hold = false;
  std::optional<TmuxPassthru> tmux_passthru;
  std::uint32_t max_pixels = 25000000;
  bool no_resample = false;
  ImageFormatChoice resample_format = ImageFormatChoice::Input;
  ImageFilter resample_filter = ImageFilter::CatmullRom;
  std::optional<CellPosition> resize;
  bool show_resample_timing = false;
  std::optional<std::filesystem::path> file_name;

  errors::Result<void> run() const;

  // The image re-encoded at exactly width x height, filled and cropped.
  errors::Result<std::pair<std::vector<std::uint8_t>, ImageInfo>> resample_image(
      std::span<const std::uint8_t> data, std::uint32_t target_width, std::uint32_t target_height,
      const ImageInfo& info) const;

  // How many cell rows the image covers on a terminal of the probed size.
  std::uint32_t image_rows(std::uint32_t image_width, std::uint32_t image_height,
                           const unix_tty::ProbedScreenSize& size) const;

  // The size the pixel budget shrinks an image to, or nothing when it fits.
  std::optional<CellPosition> shrunk_size(std::uint32_t image_width,
                                          std::uint32_t image_height) const;
};

}  // namespace cli::imgcat
