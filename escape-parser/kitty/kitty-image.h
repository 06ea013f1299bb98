#pragma once

// A kitty graphics protocol command decoded from the body of an APC string.
// Decoding is purely syntactic: files and shared memory named by a command
// are touched only when its payload is loaded (load_data).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "errors/error.h"
#include "escape-parser/kitty/temporary-file-rule.h"

namespace escape_parser {

enum class KittyImageFormat : std::uint8_t { Rgb, Rgba, Png };
enum class KittyImageCompression : std::uint8_t { None, Deflate };
enum class KittyImageVerbosity : std::uint8_t { Verbose, OnlyErrors, Quiet };
enum class KittyFrameCompositionMode : std::uint8_t { AlphaBlending, Overwrite };

// Where the image bytes of a command come from.
struct KittyImageData {
  // The payload text as received, still Base64.
  struct Direct {
    std::string data;
    friend bool operator==(const Direct&, const Direct&) = default;
  };
  // Raw bytes, made by the terminal when it joins chunks.
  struct DirectBin {
    std::vector<std::uint8_t> data;
    friend bool operator==(const DirectBin&, const DirectBin&) = default;
  };
  struct File {
    std::string path;
    std::optional<std::uint32_t> data_offset;
    std::optional<std::uint32_t> data_size;
    friend bool operator==(const File&, const File&) = default;
  };
  // A file that the terminal deletes after reading it.
  struct TemporaryFile {
    std::string path;
    std::optional<std::uint32_t> data_offset;
    std::optional<std::uint32_t> data_size;
    friend bool operator==(const TemporaryFile&, const TemporaryFile&) = default;
  };
  // A POSIX shared-memory object that the terminal unlinks after reading it.
  struct SharedMem {
    std::string name;
    std::optional<std::uint32_t> data_offset;
    std::optional<std::uint32_t> data_size;
    friend bool operator==(const SharedMem&, const SharedMem&) = default;
  };

  std::variant<Direct, DirectBin, File, TemporaryFile, SharedMem> value;

  // The raw bytes, consuming the description. Blocks on the file system.
  // A temporary file is deleted after reading when `temporary_files` allows it.
  errors::Result<std::vector<std::uint8_t>> load_data(
      const kitty::TemporaryFileRule& temporary_files) &&;

  // Direct data shows only its size: "Direct(12 bytes of data)".
  std::string debug_string() const;

  friend bool operator==(const KittyImageData&, const KittyImageData&) = default;
};

struct KittyImageTransmit {
  std::optional<KittyImageFormat> format;
  KittyImageData data{KittyImageData::Direct{}};
  std::optional<std::uint32_t> width;
  std::optional<std::uint32_t> height;
  std::optional<std::uint32_t> image_id;
  std::optional<std::uint32_t> image_number;
  KittyImageCompression compression = KittyImageCompression::None;
  bool more_data_follows = false;
  friend bool operator==(const KittyImageTransmit&, const KittyImageTransmit&) = default;
};

struct KittyImagePlacement {
  // The source rectangle, pixels.
  std::optional<std::uint32_t> x;
  std::optional<std::uint32_t> y;
  std::optional<std::uint32_t> w;
  std::optional<std::uint32_t> h;
  // Pixel offset inside the first cell.
  std::optional<std::uint32_t> x_offset;
  std::optional<std::uint32_t> y_offset;
  // Cells to cover.
  std::optional<std::uint32_t> columns;
  std::optional<std::uint32_t> rows;
  bool do_not_move_cursor = false;
  std::optional<std::uint32_t> placement_id;
  std::optional<std::int32_t> z_index;
  friend bool operator==(const KittyImagePlacement&, const KittyImagePlacement&) = default;
};

// The target of a delete. `delete_` (upper-case letter) also asks that the
// image data itself be freed.
struct KittyImageDelete {
  struct All {
    bool delete_;
    friend bool operator==(const All&, const All&) = default;
  };
  struct ByImageId {
    std::uint32_t image_id;
    std::optional<std::uint32_t> placement_id;
    bool delete_;
    friend bool operator==(const ByImageId&, const ByImageId&) = default;
  };
  struct ByImageNumber {
    std::uint32_t image_number;
    std::optional<std::uint32_t> placement_id;
    bool delete_;
    friend bool operator==(const ByImageNumber&, const ByImageNumber&) = default;
  };
  struct AtCursorPosition {
    bool delete_;
    friend bool operator==(const AtCursorPosition&, const AtCursorPosition&) = default;
  };
  struct AnimationFrames {
    bool delete_;
    friend bool operator==(const AnimationFrames&, const AnimationFrames&) = default;
  };
  struct DeleteAt {
    std::uint32_t x;
    std::uint32_t y;
    bool delete_;
    friend bool operator==(const DeleteAt&, const DeleteAt&) = default;
  };
  struct DeleteAtZ {
    std::uint32_t x;
    std::uint32_t y;
    std::int32_t z;
    bool delete_;
    friend bool operator==(const DeleteAtZ&, const DeleteAtZ&) = default;
  };
  struct DeleteColumn {
    std::uint32_t x;
    bool delete_;
    friend bool operator==(const DeleteColumn&, const DeleteColumn&) = default;
  };
  struct DeleteRow {
    std::uint32_t y;
    bool delete_;
    friend bool operator==(const DeleteRow&, const DeleteRow&) = default;
  };
  struct DeleteZ {
    std::int32_t z;
    bool delete_;
    friend bool operator==(const DeleteZ&, const DeleteZ&) = default;
  };

  std::variant<All, ByImageId, ByImageNumber, AtCursorPosition, AnimationFrames, DeleteAt,
               DeleteAtZ, DeleteColumn, DeleteRow, DeleteZ>
      value;

  bool delete_data() const;

  friend bool operator==(const KittyImageDelete&, const KittyImageDelete&) = default;
};

// One animation frame to transmit.
struct KittyImageFrame {
  std::optional<std::uint32_t> x;
  std::optional<std::uint32_t> y;
  std::optional<std::uint32_t> base_frame;    // 1-based
  std::optional<std::uint32_t> frame_number;  // 1-based
  std::optional<std::uint32_t> duration_ms;
  KittyFrameCompositionMode composition_mode = KittyFrameCompositionMode::AlphaBlending;
  std::optional<std::uint32_t> background_pixel;  // 0xRRGGBBAA
  friend bool operator==(const KittyImageFrame&, const KittyImageFrame&) = default;
};

// A copy of a rectangle from one frame onto another.
struct KittyImageFrameCompose {
  std::optional<std::uint32_t> image_id;
  std::optional<std::uint32_t> image_number;
  std::optional<std::uint32_t> target_frame;  // 1-based
  std::optional<std::uint32_t> source_frame;  // 1-based
  std::optional<std::uint32_t> x;
  std::optional<std::uint32_t> y;
  std::optional<std::uint32_t> w;
  std::optional<std::uint32_t> h;
  std::optional<std::uint32_t> src_x;
  std::optional<std::uint32_t> src_y;
  KittyFrameCompositionMode composition_mode = KittyFrameCompositionMode::AlphaBlending;
  friend bool operator==(const KittyImageFrameCompose&, const KittyImageFrameCompose&) = default;
};

struct KittyImage {
  struct TransmitData {
    KittyImageTransmit transmit;
    KittyImageVerbosity verbosity;
    friend bool operator==(const TransmitData&, const TransmitData&) = default;
  };
  struct TransmitDataAndDisplay {
    KittyImageTransmit transmit;
    KittyImagePlacement placement;
    KittyImageVerbosity verbosity;
    friend bool operator==(const TransmitDataAndDisplay&, const TransmitDataAndDisplay&) = default;
  };
  struct Display {
    std::optional<std::uint32_t> image_id;
    std::optional<std::uint32_t> image_number;
    KittyImagePlacement placement;
    KittyImageVerbosity verbosity;
    friend bool operator==(const Display&, const Display&) = default;
  };
  struct Delete {
    KittyImageDelete what;
    KittyImageVerbosity verbosity;
    friend bool operator==(const Delete&, const Delete&) = default;
  };
  // A query carries no verbosity.
  struct Query {
    KittyImageTransmit transmit;
    friend bool operator==(const Query&, const Query&) = default;
  };
  struct TransmitFrame {
    KittyImageTransmit transmit;
    KittyImageFrame frame;
    KittyImageVerbosity verbosity;
    friend bool operator==(const TransmitFrame&, const TransmitFrame&) = default;
  };
  struct ComposeFrame {
    KittyImageFrameCompose frame;
    KittyImageVerbosity verbosity;
    friend bool operator==(const ComposeFrame&, const ComposeFrame&) = default;
  };

  std::variant<TransmitData, TransmitDataAndDisplay, Display, Delete, Query, TransmitFrame,
               ComposeFrame>
      command;

  // The APC body, the bytes between the introducer and the terminator. None
  // for anything that is not a well-formed kitty graphics command.
  static std::optional<KittyImage> parse_apc(std::string_view body);

  friend bool operator==(const KittyImage&, const KittyImage&) = default;
};

}  // namespace escape_parser
