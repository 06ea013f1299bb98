#pragma once

// Image payloads: image data (encoded files, leased files, single frames and
// animations) with its content hash, the placements that attach it to a
// cell, and the request and reply that fetch image data by hash.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <tuple>

#include "cell/image-cell.h"
#include "cell/image-data.h"
#include "codec/payload/wire.h"
#include "mux/pane/pane-types.h"

namespace codec {

struct GetImageCell {
  mux::PaneId pane_id = 0;
  mux::StableRowIndex line_idx = 0;
  std::uint64_t cell_idx = 0;
  cell::ImageHash data_hash{};
  friend bool operator==(const GetImageCell&, const GetImageCell&) = default;
};
struct GetImageCellResponse {
  mux::PaneId pane_id = 0;
  std::optional<cell::SharedImageData> data;
};

// An image placement with its data replaced by the data's hash, and the row
// (stable index) and column of the cell that carried it.
struct SerializedImageCell {
  mux::StableRowIndex line_idx = 0;
  std::uint64_t cell_idx = 0;
  cell::TextureCoordinate top_left{0, 0};
  cell::TextureCoordinate bottom_right{0, 0};
  cell::ImageHash data_hash{};
  std::int32_t z_index = 0;
  std::uint16_t padding_left = 0;
  std::uint16_t padding_top = 0;
  std::uint16_t padding_right = 0;
  std::uint16_t padding_bottom = 0;
  std::optional<std::uint32_t> image_id;
  std::optional<std::uint32_t> placement_id;
  friend bool operator==(const SerializedImageCell&, const SerializedImageCell&) = default;
};

template <>
struct Wire<cell::TextureCoordinate> {
  static PayloadResult<void> encode(PayloadWriter& out, const cell::TextureCoordinate& c);
  static PayloadResult<cell::TextureCoordinate> decode(PayloadReader& in);
  static void text(TextWriter& out, const cell::TextureCoordinate& c);
};
template <>
struct Wire<cell::FrameDuration> {
  static PayloadResult<void> encode(PayloadWriter& out, const cell::FrameDuration& d);
  static PayloadResult<cell::FrameDuration> decode(PayloadReader& in);
  static void text(TextWriter& out, const cell::FrameDuration& d);
};
template <>
struct Wire<cell::ImageDataType> {
  static PayloadResult<void> encode(PayloadWriter& out, const cell::ImageDataType& data);
  static PayloadResult<cell::ImageDataType> decode(PayloadReader& in);
  static void text(TextWriter& out, const cell::ImageDataType& data);
};
// The data is read under its lock; the hash travels as sent.
template <>
struct Wire<cell::SharedImageData> {
  static PayloadResult<void> encode(PayloadWriter& out, const cell::SharedImageData& data);
  static PayloadResult<cell::SharedImageData> decode(PayloadReader& in);
  static void text(TextWriter& out, const cell::SharedImageData& data);
};
template <>
struct Wire<cell::ImageCell> {
  static PayloadResult<void> encode(PayloadWriter& out, const cell::ImageCell& image);
  static PayloadResult<cell::ImageCell> decode(PayloadReader& in);
  static void text(TextWriter& out, const cell::ImageCell& image);
};
template <>
struct Wire<SerializedImageCell> {
  static PayloadResult<void> encode(PayloadWriter& out, const SerializedImageCell& image);
  static PayloadResult<SerializedImageCell> decode(PayloadReader& in);
  static void text(TextWriter& out, const SerializedImageCell& image);
};

CODEC_RECORD_4(GetImageCell, pane_id, line_idx, cell_idx, data_hash);
CODEC_RECORD_2(GetImageCellResponse, pane_id, data);

}  // namespace codec
