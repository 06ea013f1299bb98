#pragma once

// Laying a decoded image over the cells at the cursor: the request shared by
// the sixel, iTerm2 and kitty image paths, and what the placement covered.
//
// `CellImagePlacer` does the laying with the terminal's cursor and scrolling
// part and offers it to the image protocols through `ImagePlacer`.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "cell/image-data.h"
#include "errors/error.h"
#include "term/screen/row-index.h"

namespace term {

// Kitty tiles stack by z-index; sixel and iTerm2 tiles replace what a cell
// already shows. Sixel placements move the cursor right only in mode 8452.
enum class ImageAttachStyle : std::uint8_t { Sixel, Iterm, Kitty };

std::string_view image_attach_style_name(ImageAttachStyle style);

struct ImageAttachParams {
  // Full size of the image in pixels.
  std::uint32_t image_width = 0;
  std::uint32_t image_height = 0;
  // The part of the image to show; absent means up to the image's edge.
  std::optional<std::uint32_t> source_width = std::nullopt;
  std::optional<std::uint32_t> source_height = std::nullopt;
  std::uint32_t source_origin_x = 0;
  std::uint32_t source_origin_y = 0;
  // Pixel offset of the image inside its first cell (clamped to the cell).
  std::uint16_t cell_padding_left = 0;
  std::uint16_t cell_padding_top = 0;
  std::int32_t z_index = 0;
  // Cells to cover; the image is scaled to fit. May be as large as
  // 4294967295 (kitty); only the cells on the screen get tiles.
  std::optional<std::size_t> columns = std::nullopt;
  std::optional<std::size_t> rows = std::nullopt;
  std::optional<std::uint32_t> image_id = std::nullopt;
  std::optional<std::uint32_t> placement_id = std::nullopt;
  ImageAttachStyle style = ImageAttachStyle::Sixel;
  // Leave the cursor where it is and never scroll.
  bool do_not_move_cursor = false;
  cell::SharedImageData data = nullptr;
};

struct PlacementInfo {
  StableRowIndex first_row = 0;  // the cursor row when the placement began
  std::size_t rows = 0;          // rows covered
  std::size_t cols = 0;          // columns covered

  friend bool operator==(const PlacementInfo&, const PlacementInfo&) = default;
};

// Storing decoded images and laying them over cells, for the image
// protocols that must not reach into the rest of the terminal.
class ImagePlacer {
 public:
  // Shares identical image data through the image cache; encoded files move
  // to the blob storage when one is registered.
  virtual errors::Result<cell::SharedImageData> raw_image_to_image_data(
      cell::ImageDataType data) = 0;
  // The same for a compact still picture, which stays compact until read.
  virtual errors::Result<cell::SharedImageData> lazy_image_to_image_data(cell::LazyRgba8 pixels) = 0;
  // Cuts the image into cell tiles at the cursor and moves the cursor past it.
  virtual errors::Result<PlacementInfo> assign_image_to_cells(const ImageAttachParams& params) = 0;
  // Evicts images until the budget holds again, after an image grew in place.
  virtual void fit_images_to_budget() = 0;

 protected:
  ~ImagePlacer() = default;
};

}  // namespace term
