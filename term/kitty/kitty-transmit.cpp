// The kitty graphics entry point, the joining of chunked transmissions, and
// the store of images by id with its memory limit.

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <type_traits>
#include <variant>

#include "escape-parser/base64/base64.h"
#include "logging/log.h"
#include "term/kitty/kitty-decode.h"
#include "term/kitty/kitty-log.h"
#include "term/kitty/kitty-graphics.h"

namespace term {

using escape_parser::KittyImage;
using escape_parser::KittyImageData;
using escape_parser::KittyImageTransmit;
using escape_parser::KittyImageVerbosity;

namespace {

// Size of an inline payload as it arrived: encoded text for Direct, bytes for DirectBin. Other
// kinds count as 0 toward the payload limit.
std::size_t payload_text_size(const KittyImageData& data) {
  if (const auto* d = std::get_if<KittyImageData::Direct>(&data.value)) return d->data.size();
  if (const auto* b = std::get_if<KittyImageData::DirectBin>(&data.value)) return b->data.size();
  return 0;
}

// The transmission inside the two commands that may arrive in chunks, pointing into `image`; null
// for the others. Query and TransmitFrame also carry one but give null, so perform does not
// accumulate them.
KittyImageTransmit* transmit_of(KittyImage& image) {
  if (auto* t = std::get_if<KittyImage::TransmitData>(&image.command)) return &t->transmit;
  if (auto* t = std::get_if<KittyImage::TransmitDataAndDisplay>(&image.command)) {
    return &t->transmit;
  }
  return nullptr;
}

// Bytes to set aside for a transmission whose header tells its size; a
// guess that a lying header can only make as large as one image.
std::size_t expected_bytes(const KittyImageTransmit& header) {
  using escape_parser::KittyImageFormat;
  // The picture's size says nothing about the length of compressed or PNG data, so no guess is
  // made for either.
  if (header.compression != escape_parser::KittyImageCompression::None) return 0;
  if (header.format == KittyImageFormat::Png || !header.width || !header.height) return 0;
  // A missing format counts as 4 bytes a pixel, just as decode_transmission takes it for RGBA. An
  // RGB picture of 100 x 50 gives 15000 bytes; RGBA of 10000 x 10000 would be 400000000, over the
  // limit, and gives 0.
  const std::uint64_t per_pixel = header.format == KittyImageFormat::Rgb ? 3 : 4;
  const std::uint64_t bytes = std::uint64_t{*header.width} * *header.height * per_pixel;
  return bytes <= kitty_limits::kMaxImageBytes ? static_cast<std::size_t>(bytes) : 0;
}

// The text of an answer holds printable ASCII only, whatever a failure's
// text may hold (a localised system message, a name): no byte of it can end
// the answer or be read as a control by the program.
std::string printable_ascii(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) out += (c >= 0x20 && c < 0x7f) ? c : '?';
  return out;
}

// Null for exactly the commands for which transmit_of is null, so coalesce_accumulation can use
// the result unchecked.
KittyImageVerbosity* verbosity_of(KittyImage& image) {
  if (auto* t = std::get_if<KittyImage::TransmitData>(&image.command)) return &t->verbosity;
  if (auto* t = std::get_if<KittyImage::TransmitDataAndDisplay>(&image.command)) {
    return &t->verbosity;
  }
  return nullptr;
}

// Decodes a chunk that is about to be accumulated into the bytes of the
// first chunk, as long as every chunk before it could be joined so.
void join_chunk(KittyImageState& state, KittyImageTransmit& chunk) {
  // An empty accumulator marks the start of a transmission, so this has to run before the chunk is
  // pushed. The flag is set afresh here, whatever the previous transmission left in it.
  const bool first = state.accumulator.empty();
  if (first) state.accumulator_joined = true;
  if (!state.accumulator_joined) return;
  auto* direct = std::get_if<KittyImageData::Direct>(&chunk.data.value);
  // A first chunk that is already binary keeps joining on, as its bytes can be appended to. A
  // later one turns it off and keeps its own bytes, which coalesce_accumulation appends in order.
  if (direct == nullptr) {
    // Not inline data: left for coalescing to refuse, in order.
    state.accumulator_joined =
        first && std::holds_alternative<KittyImageData::DirectBin>(chunk.data.value);
    return;
  }
  auto decoded = escape_parser::base64_decode(direct->data);
  if (!decoded) {
    // Kept as text, so that coalescing reports it as it would have.
    state.accumulator_joined = false;
    return;
  }
  if (first) {
    std::vector<std::uint8_t> bytes;
    // Room for the whole picture where the header tells its size, so that later chunks append
    // without moving the bytes. Where the guess is 0, the chunk's own size is used.
    bytes.reserve(std::max(expected_bytes(chunk), decoded->size()));
    bytes.insert(bytes.end(), decoded->begin(), decoded->end());
    chunk.data = KittyImageData{KittyImageData::DirectBin{std::move(bytes)}};
    return;
  }
  // The first chunk holds DirectBin whenever `accumulator_joined` is still true, so the std::get
  // finds it.
  auto& joined =
      std::get<KittyImageData::DirectBin>(transmit_of(state.accumulator.front())->data.value).data;
  joined.insert(joined.end(), decoded->begin(), decoded->end());
  // The emptied chunk is still pushed; coalesce_accumulation passes over it without adding
  // anything.
  chunk.data = KittyImageData{KittyImageData::DirectBin{}};
}

}  // namespace

// Entry point for one command. Transmissions are gathered until a chunk says no more follow, then
// joined, stored and, if asked, placed; the other commands go straight to their handler. While
// graphics are disabled a command changes nothing and is no error.
errors::Result<void> KittyGraphics::perform(KittyContext ctx, KittyImage image) {
  logging::trace(kitty::kLogTarget, "{}", kitty::debug_text(image));
  if (!ctx.enabled) return {};

  auto& state = state_;
  if (auto* t = transmit_of(image)) {
    if (t->more_data_follows) {
      // Counted before join_chunk, which replaces the payload text with decoded bytes or with
      // nothing.
      state.accumulated_payload += payload_text_size(t->data);
      if (state.accumulated_payload > kitty_limits::kMaxAccumulatedPayload) {
        logging::error(kitty::kLogTarget,
                       "kitty image transmission exceeds {} bytes of payload; discarding it",
                       kitty_limits::kMaxAccumulatedPayload);
        // Drops the chunks gathered so far along with the current one; the caller sees success,
        // and only the log tells of it.
        state.accumulator.clear();
        state.accumulated_payload = 0;
        return {};
      }
      join_chunk(state, *t);
      state.accumulator.push_back(std::move(image));
      return {};
    }
    auto whole = coalesce_accumulation(std::move(image));
    if (!whole) return std::unexpected(std::move(whole.error()));
    // The kind is that of the first chunk, which coalesce_accumulation returns as the header, not
    // that of the chunk just received.
    if (auto* td = std::get_if<KittyImage::TransmitData>(&whole->command)) {
      auto id = store_transmission(ctx, std::move(td->transmit), td->verbosity);
      if (!id) return std::unexpected(std::move(id.error()));
      return {};
    }
    auto& tdd = std::get<KittyImage::TransmitDataAndDisplay>(whole->command);
    // Read before the transmission is moved into store_transmission.
    const auto number = tdd.transmit.image_number;
    auto id = store_transmission(ctx, std::move(tdd.transmit), tdd.verbosity);
    if (!id) return std::unexpected(std::move(id.error()));
    return place(ctx, *id, number, tdd.placement, tdd.verbosity);
  }

  return std::visit(
      [&](auto& command) -> errors::Result<void> {
        using T = std::decay_t<decltype(command)>;
        if constexpr (std::is_same_v<T, KittyImage::Display>) {
          return place(ctx, command.image_id, command.image_number, command.placement,
                                 command.verbosity);
        } else if constexpr (std::is_same_v<T, KittyImage::Delete>) {
          delete_images(ctx, command.what, command.verbosity);
          return {};
        } else if constexpr (std::is_same_v<T, KittyImage::Query>) {
          query(ctx, std::move(command.transmit));
          return {};
        } else if constexpr (std::is_same_v<T, KittyImage::TransmitFrame>) {
          return transmit_frame(ctx, std::move(command.transmit), command.frame, command.verbosity);
        } else if constexpr (std::is_same_v<T, KittyImage::ComposeFrame>) {
          return compose_frame(ctx, command.frame, command.verbosity);
        } else {
          return {};  // the transmit kinds are handled above
        }
      },
      image.command);
}

// Joins the gathered chunks and the final one into a single command. The first chunk supplies
// everything but the data and the verbosity: the id, format, size and placement of later chunks
// are not looked at. With nothing gathered, the command passes through unchanged.
errors::Result<KittyImage> KittyGraphics::coalesce_accumulation(KittyImage final_chunk) {
  auto& state = state_;
  if (state.accumulator.empty()) return final_chunk;

  // The state is emptied before any decoding, so a failure below leaves nothing behind for the
  // next transmission to be joined to.
  std::vector<KittyImage> chunks = std::move(state.accumulator);
  state.accumulator.clear();
  state.accumulated_payload = 0;
  // Read before `final_chunk` is moved into the list.
  const KittyImageVerbosity verbosity = *verbosity_of(final_chunk);
  chunks.push_back(std::move(final_chunk));

  auto joined = [&]() -> errors::Result<std::vector<std::uint8_t>> {
    std::vector<std::uint8_t> bytes;
    // The chunks joined on arrival are all in the first one.
    if (auto* bin =
            std::get_if<KittyImageData::DirectBin>(&transmit_of(chunks.front())->data.value)) {
      // The loop below visits the first chunk too, so its bytes must be gone by then or they would
      // be added twice. The clear() makes sure of it, as a moved-from vector need not be empty.
      bytes = std::move(bin->data);
      bin->data.clear();
    }
    for (auto& chunk : chunks) {
      auto& data = transmit_of(chunk)->data;
      if (auto* direct = std::get_if<KittyImageData::Direct>(&data.value)) {
        if (direct->data.empty()) continue;
        auto decoded = std::move(data).load_data({});  // Direct data names no file
        if (!decoded) return std::unexpected(std::move(decoded.error()));
        bytes.insert(bytes.end(), decoded->begin(), decoded->end());
      } else if (auto* bin = std::get_if<KittyImageData::DirectBin>(&data.value)) {
        bytes.insert(bytes.end(), bin->data.begin(), bin->data.end());
      } else {
        return errors::failf("expected data chunks to be Direct data, found {}",
                             data.debug_string());
      }
      data = KittyImageData{KittyImageData::DirectBin{}};  // release the piece early
    }
    return bytes;
  }();
  if (!joined) {
    return std::unexpected(std::move(joined.error()).add_context("coalesce_kitty_accumulation"));
  }

  KittyImage header = std::move(chunks.front());
  transmit_of(header)->data = KittyImageData{KittyImageData::DirectBin{std::move(*joined)}};
  transmit_of(header)->more_data_follows = false;
  *verbosity_of(header) = verbosity;
  return header;
}

// Decodes a complete transmission and stores the image under its id, replacing an earlier one
// there. An error on the way leaves the stored images as they were.
errors::Result<std::uint32_t> KittyGraphics::store_transmission(KittyContext& ctx,
                                                                KittyImageTransmit transmit,
                                                                KittyImageVerbosity verbosity) {
  auto decoded = decode_transmission(ctx, std::move(transmit));
  if (!decoded) return std::unexpected(std::move(decoded.error()));
  auto& state = state_;
  // Raised before the conversion, so an id counts as used even if storing the image then fails.
  state.max_image_id = std::max(state.max_image_id, decoded->image_id);
  auto image = decoded->lazy ? ctx.images.lazy_image_to_image_data(std::move(*decoded->lazy))
                             : ctx.images.raw_image_to_image_data(std::move(decoded->data));
  if (!image) return std::unexpected(std::move(image.error()).add_context("storing image data"));
  record_image(decoded->image_id, std::move(*image));
  // Tells the program which id its image number was given.
  if (decoded->image_number) {
    send_response(ctx, verbosity, true, decoded->image_id, decoded->image_number, "OK");
  }
  return decoded->image_id;
}

namespace {

// The id for a new image number: one past the largest so far, wrapping to 1
// (and past the ids in use) after the largest 32-bit id.
std::uint32_t next_image_id(const KittyImageState& state) {
  // With no ids used so far the result is 1, so 0 is left for transmissions without id or number.
  if (state.max_image_id < std::numeric_limits<std::uint32_t>::max()) {
    return state.max_image_id + 1;
  }
  std::uint32_t id = 1;
  while (state.id_to_data.contains(id) && id < std::numeric_limits<std::uint32_t>::max()) ++id;
  return id;
}

}  // namespace

// Settles the id, loads the payload and turns it into pixels. The result holds either `lazy`
// pixels or ordinary image data; store_transmission chooses by whether `lazy` is set.
errors::Result<KittyGraphics::Decoded> KittyGraphics::decode_transmission(
    const KittyContext& ctx, KittyImageTransmit transmit) {
  logging::trace(kitty::kLogTarget, "transmit {}", kitty::debug_text(transmit));
  auto& state = state_;
  std::uint32_t id = 0;
  if (transmit.image_id && transmit.image_number) {
    return errors::fail("cannot use both i= and I= in the same request");
  }
  if (transmit.image_id) {
    id = *transmit.image_id;
  } else if (transmit.image_number) {
    id = next_image_id(state);
    // A number sent again moves on to the newest id; the older image stays stored under its own
    // id.
    state.number_to_id[*transmit.image_number] = id;
  }

  auto bytes = std::move(transmit.data).load_data(ctx.temporary_files);
  if (!bytes) {
    return std::unexpected(std::move(bytes.error())
                               .add_context("data should have been materialized in "
                                            "coalesce_kitty_accumulation"));
  }
  if (transmit.compression == escape_parser::KittyImageCompression::Deflate) {
    auto inflated = kitty::inflate_runs(
        *bytes, kitty::inflate_limit(transmit.format, transmit.width, transmit.height));
    if (!inflated) {
      return errors::failf("decompressing data: {}", inflated.error().to_string());
    }
    const bool rgba = !transmit.format || transmit.format == escape_parser::KittyImageFormat::Rgba;
    // RGBA output of exactly the stated size, such as 80000 bytes for 200 x 100, can stay in
    // compact form, its final run kept as one fill pixel. Other output is written out whole and
    // goes through decode_pixels.
    if (rgba && transmit.width && transmit.height &&
        inflated->size() == std::uint64_t{*transmit.width} * *transmit.height * 4) {
      if (auto ok = kitty::check_image_size(*transmit.width, *transmit.height); !ok) {
        return std::unexpected(ok.error());
      }
      auto pixels = std::move(*inflated).as_pixels(*transmit.width, *transmit.height);
      // The empty Rgba8 only fills the data field, which is not read when `lazy` is set.
      return Decoded{transmit.image_number, id, cell::ImageDataType(cell::Rgba8{}), std::move(*pixels)};
    }
    *bytes = std::move(*inflated).whole();
  }
  auto data =
      kitty::decode_pixels(transmit.format, transmit.width, transmit.height, std::move(*bytes));
  if (!data) return std::unexpected(std::move(data.error()));
  return Decoded{transmit.image_number, id, std::move(*data), std::nullopt};
}

// Drops images without a placement, lowest id first and not by age, until the excess is covered.
// If 30 MiB over the limit, with unplaced images of 20, 15 and 40 MiB in that order, it drops the
// first two. Placed images are kept, so memory can stay above the limit.
void KittyGraphics::prune_images() {
  auto& state = state_;
  if (state.used_memory <= kitty_limits::kMaxStoredBytes) return;
  const std::size_t target = state.used_memory - kitty_limits::kMaxStoredBytes;
  std::size_t pruned = 0;
  for (auto it = state.id_to_data.begin(); it != state.id_to_data.end() && pruned < target;) {
    // The lowest key this image can have; if the entry found belongs to another image, this one
    // has no placement.
    const auto placed = state.placements.lower_bound(KittyPlacementKey{it->first, std::nullopt});
    if (placed != state.placements.end() && placed->first.first == it->first) {
      ++it;
      continue;
    }
    pruned += it->second->byte_len();
    it = state.id_to_data.erase(it);
  }
  logging::info(kitty::kLogTarget, "using {} RAM for images, pruned {}",
                kitty::human_size(state.used_memory), kitty::human_size(pruned));
  state.used_memory -= std::min(pruned, state.used_memory);
}

// The order matters. The old image under this id goes first, so its bytes are not counted against
// the limit. Pruning comes before the new image is added, since that one may have no placement yet
// and could be dropped at once.
void KittyGraphics::record_image(std::uint32_t image_id, cell::SharedImageData image) {
  remove_image_data(image_id);
  prune_images();
  // The length is read before the handle is moved away on the next line.
  state_.used_memory += image->byte_len();
  state_.id_to_data[image_id] = std::move(image);
}

// Removes the image under every id that holds it, hence the full pass. `image` must not refer to
// an entry of `id_to_data` itself, as the erase would destroy it while the loop still compares
// against it.
void KittyGraphics::forget_image(const cell::SharedImageData& image) {
  auto& state = state_;
  for (auto it = state.id_to_data.begin(); it != state.id_to_data.end();) {
    if (it->second == image) {
      state.used_memory -= std::min(image->byte_len(), state.used_memory);
      it = state.id_to_data.erase(it);
    } else {
      ++it;
    }
  }
}

// Takes out the data and its share of `used_memory`; an unknown id changes nothing. Placements and
// image numbers are left as they are. The subtraction is capped so that the unsigned count cannot
// wrap.
void KittyGraphics::remove_image_data(std::uint32_t image_id) {
  auto& state = state_;
  const auto it = state.id_to_data.find(image_id);
  if (it == state.id_to_data.end()) return;
  state.used_memory -= std::min(it->second->byte_len(), state.used_memory);
  state.id_to_data.erase(it);
}

void KittyGraphics::send_response(KittyContext& ctx, KittyImageVerbosity verbosity, bool success,
                                  std::optional<std::uint32_t> image_id,
                                  std::optional<std::uint32_t> image_number,
                                  std::string_view text) {
  // Quiet suppresses each answer, OnlyErrors just those reporting success.
  if (verbosity == KittyImageVerbosity::Quiet) return;
  if (verbosity == KittyImageVerbosity::OnlyErrors && success) return;
  logging::trace(kitty::kLogTarget, "Query Response: {}", text);
  const std::string shown = printable_ascii(text);
  std::string answer;
  // Image number 5 stored as id 42 with text OK is answered by ESC "_GI=5,i=42;OK" ESC "\".
  if (image_id && image_number) {
    answer = fmt::format("\x1b_GI={},i={};{}\x1b\\", *image_number, *image_id, shown);
  } else if (image_id) {
    answer = fmt::format("\x1b_Gi={};{}\x1b\\", *image_id, shown);
  } else if (image_number) {
    answer = fmt::format("\x1b_GI={};{}\x1b\\", *image_number, shown);
  } else {
    answer = fmt::format("\x1b_G{}\x1b\\", shown);
  }
  (void)ctx.answers.write(answer);
  (void)ctx.answers.flush();
}

}  // namespace term
