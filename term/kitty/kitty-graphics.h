#pragma once

// Kitty graphics: the store of transmitted images and their placements, and
// the commands that change them. Each command gets a `KittyContext`, the
// few parts of the terminal it may reach: the active screen, the image cache
// and placer, and the answer channel.
//
//   KittyGraphics graphics;
//   KittyContext ctx{enabled, screen.active(), seqno, cache, placer, writer};
//   if (auto done = graphics.perform(ctx, std::move(command)); !done) ...

#include <cstdint>
#include <optional>
#include <string_view>

#include "cell/image-data.h"
#include "errors/error.h"
#include "escape-parser/kitty/kitty-image.h"
#include "escape-parser/kitty/temporary-file-rule.h"
#include "term/images/image-attach.h"
#include "term/images/image-cache.h"
#include "term/kitty/kitty-image-state.h"
#include "term/screen/screen.h"
#include "term/terminal/answer-writer.h"

namespace term {

struct KittyContext {
  // Whether the configuration allows kitty graphics; commands do nothing
  // when it does not.
  bool enabled = true;
  Screen& screen;  // the active screen
  std::uint64_t seqno = 0;
  ImageCache& image_cache;
  ImagePlacer& images;
  AnswerWriter& answers;
  // Which temporary files a transmission may remove after reading them.
  escape_parser::kitty::TemporaryFileRule temporary_files;
};

class KittyGraphics {
 public:
  // One command: transmissions (chunked ones are collected until the last
  // chunk), placements, deletions, queries and frames.
  errors::Result<void> perform(KittyContext ctx, escape_parser::KittyImage image);

  // Stores an image under the id, replacing what was there; unplaced images
  // are pruned first when the store is over its limit.
  void record_image(std::uint32_t image_id, cell::SharedImageData image);
  // Removes every placement from the cells; with `delete_data` the stored
  // images and numbers go too.
  void remove_all_placements(KittyContext ctx, bool delete_data);
  // Forgets every id that holds the image (evicted for the image budget);
  // its placements stay and show nothing.
  void forget_image(const cell::SharedImageData& image);
  // Forgets everything (a full reset).
  void reset() { state_ = KittyImageState(); }

  KittyImageState& state() { return state_; }
  const KittyImageState& state() const { return state_; }

 private:
  struct Decoded {
    std::optional<std::uint32_t> image_number;
    std::uint32_t image_id = 0;
    cell::ImageDataType data;
    // Set instead of `data` for inflated RGBA pixels, which stay compact.
    std::optional<cell::LazyRgba8> lazy;
  };

  // Joins the accumulated chunks with the final one into one transmission.
  errors::Result<escape_parser::KittyImage> coalesce_accumulation(
      escape_parser::KittyImage final_chunk);
  // Stores one complete transmission; returns the image id.
  errors::Result<std::uint32_t> store_transmission(KittyContext& ctx,
                                                   escape_parser::KittyImageTransmit transmit,
                                                   escape_parser::KittyImageVerbosity verbosity);
  errors::Result<Decoded> decode_transmission(const KittyContext& ctx,
                                              escape_parser::KittyImageTransmit transmit);
  void remove_image_data(std::uint32_t image_id);
  void send_response(KittyContext& ctx, escape_parser::KittyImageVerbosity verbosity,
                     bool success, std::optional<std::uint32_t> image_id,
                     std::optional<std::uint32_t> image_number, std::string_view text);
  errors::Result<void> place(KittyContext& ctx, std::optional<std::uint32_t> image_id,
                             std::optional<std::uint32_t> image_number,
                             const escape_parser::KittyImagePlacement& placement,
                             escape_parser::KittyImageVerbosity verbosity);
  void remove_placement(KittyContext& ctx, std::uint32_t image_id,
                        std::optional<std::uint32_t> placement_id);
  void clear_placement_cells(KittyContext& ctx, std::uint32_t image_id,
                             std::optional<std::uint32_t> placement_id,
                             const PlacementInfo& info);
  void delete_images(KittyContext& ctx, const escape_parser::KittyImageDelete& what,
                     escape_parser::KittyImageVerbosity verbosity);
  void query(KittyContext& ctx, escape_parser::KittyImageTransmit transmit);
  errors::Result<void> transmit_frame(KittyContext& ctx,
                                      escape_parser::KittyImageTransmit transmit,
                                      const escape_parser::KittyImageFrame& frame,
                                      escape_parser::KittyImageVerbosity verbosity);
  errors::Result<void> compose_frame(KittyContext& ctx,
                                     const escape_parser::KittyImageFrameCompose& compose,
                                     escape_parser::KittyImageVerbosity verbosity);
  // Unplaced images go, in id order, until the store fits its limit again.
  void prune_images();
  // Before an image's pixels change in place, whoever else shares its object
  // gets an unchanged copy.
  void detach_shared_image(KittyContext& ctx, std::uint32_t id,
                           const cell::SharedImageData& image);

  KittyImageState state_;
};

}  // namespace term
