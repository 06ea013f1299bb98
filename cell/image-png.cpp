// PNG decoding through libpng, and animated PNG: the frames are cut out of
// the chunk stream, each decoded as a PNG of its own, and composited on the
// canvas as the animation's dispose and blend operations say.

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include <fmt/format.h>

#include "cell/image-codec.h"
// Last: libpng's and libjpeg's names are calls through their tables from here.
#include "cell/png-jpeg-calls.h"

namespace cell::image_codec {
namespace {

// Reads PNG headers, decodes still images and plays animations frame by frame. For an animation,
// read_apng_layout splits the file into checked chunks and gathers those that all frames share;
// ApngFrameReader then builds a small PNG in memory for each frame, runs it through
// decode_png_still and draws the result on a canvas kept between calls. Frames must therefore be
// read in order, as each one may build on what the last left behind. Chunks are views into the
// caller's file bytes, so those bytes must outlive any reader made from them.
constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

std::uint32_t be32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}

std::uint16_t be16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

void put_be32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 24));
  out.push_back(static_cast<std::uint8_t>(v >> 16));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

// Owns nothing: both members point into the file's bytes, so copying a chunk is cheap but it is
// valid only as long as the file buffer.
struct Chunk {
  std::string_view type;
  std::span<const std::uint8_t> data;
};

// Splits the file into chunks, checking lengths and CRCs; stops after IEND.
DecodeResult<std::vector<Chunk>> read_chunks(std::span<const std::uint8_t> file) {
  if (file.size() < 8 || std::memcmp(file.data(), kSignature, 8) != 0) {
    return decode_error("not a PNG file");
  }
  std::vector<Chunk> chunks;
  std::size_t pos = 8;
  while (true) {
    // 12 bytes is the smallest chunk: length, type and CRC around no data. The checks keep pos
    // within the file, so this subtraction cannot wrap.
    if (file.size() - pos < 12) return decode_error("PNG file is truncated");
    const std::uint32_t len = be32(file.data() + pos);
    // PNG limits a chunk length to 2^31 - 1, and that bound also keeps len + 4 below from
    // wrapping.
    if (len > 0x7fffffffu || file.size() - pos - 12 < len) {
      return decode_error("PNG file is truncated");
    }
    const std::uint8_t* type = file.data() + pos + 4;
    const std::uint32_t crc = be32(file.data() + pos + 8 + len);
    // The CRC covers the type and the data but not the length field, hence len + 4 bytes from the
    // type.
    if (crc32(crc32(0, nullptr, 0), type, len + 4) != crc) {
      return decode_error(fmt::format("PNG chunk {} has a CRC error",
                                      std::string_view(reinterpret_cast<const char*>(type), 4)));
    }
    Chunk chunk{std::string_view(reinterpret_cast<const char*>(type), 4),
                file.subspan(pos + 8, len)};
    chunks.push_back(chunk);
    pos += 12 + len;
    // The only successful way out: a file that ends without IEND fails as truncated, and bytes
    // after IEND are ignored.
    if (chunk.type == "IEND") return chunks;
  }
}

void append_chunk(std::vector<std::uint8_t>& out, std::string_view type,
                  std::span<const std::uint8_t> data) {
  put_be32(out, static_cast<std::uint32_t>(data.size()));
  // Kept as an offset, not a pointer, because the inserts below may reallocate the buffer. The CRC
  // is then taken over the type and data just written.
  const std::size_t type_at = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  put_be32(out, static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), out.data() + type_at,
                                                 static_cast<uInt>(data.size() + 4))));
}

}  // namespace

DecodeResult<Dimensions> png_dimensions(std::span<const std::uint8_t> data) {
  if (data.size() < 8 || std::memcmp(data.data(), kSignature, 8) != 0) {
    return decode_error("not a PNG file");
  }
  // 33 bytes are the signature (8) plus a whole IHDR chunk: length 4, type 4, data 13, CRC 4.
  // Width and height thus start at 16 and 20. The CRC itself is not checked here.
  if (data.size() < 33 || std::memcmp(data.data() + 12, "IHDR", 4) != 0 ||
      be32(data.data() + 8) != 13) {
    return decode_error("PNG file has no valid IHDR chunk");
  }
  const std::uint32_t width = be32(data.data() + 16);
  const std::uint32_t height = be32(data.data() + 20);
  if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu) {
    return decode_error(fmt::format("PNG image has invalid size {}x{}", width, height));
  }
  return Dimensions{width, height};
}

DecodeResult<bool> png_is_animated(std::span<const std::uint8_t> data) {
  // Only the header must be sound: a truncated body still says whether the
  // file is animated, and its decode fails later.
  if (auto dims = png_dimensions(data); !dims) return std::unexpected(dims.error());
  std::size_t pos = 8;
  while (data.size() >= pos + 8) {
    const std::uint32_t len = be32(data.data() + pos);
    const std::string_view type(reinterpret_cast<const char*>(data.data() + pos + 4), 4);
    if (type == "acTL") return true;
    // acTL marks an animation only when it comes before the image data, so the walk can stop at
    // the first IDAT.
    if (type == "IDAT" || type == "IEND") return false;
    // A chunk running past the end stops the walk without an error, and the answer is then false.
    // The comparison is by subtraction, which the loop condition keeps from wrapping.
    if (len > data.size() - pos - 8) break;
    pos += std::size_t{12} + len;
  }
  return false;
}

DecodeResult<Still> decode_png_still(std::span<const std::uint8_t> data, const Limits& limits) {
  if (auto loaded = load_png(); !loaded) return decode_error(loaded.error().to_string());
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) {
    std::string message = image.message;
    png_image_free(&image);
    return decode_error("PNG: " + message);
  }
  // The header alone gives the size, so the limits are applied before the pixel buffer is
  // allocated.
  if (auto ok = check_canvas(image.width, image.height, 1, limits); !ok) {
    png_image_free(&image);
    return std::unexpected(ok.error());
  }
  image.format = PNG_FORMAT_RGBA;
  Still still{image.width, image.height, {}};
  still.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
  // A row stride of 0 means tightly packed rows, matching the width * height * 4 buffer. This call
  // also releases libpng's state, so the success path needs no png_image_free.
  if (!png_image_finish_read(&image, nullptr, still.rgba.data(), 0, nullptr)) {
    std::string message = image.message;
    png_image_free(&image);
    return decode_error("PNG: " + message);
  }
  return still;
}

namespace {

struct FrameControl {
  std::uint32_t width, height, x, y;
  std::uint16_t delay_num, delay_den;
  std::uint8_t dispose_op, blend_op;
};

constexpr std::uint8_t kDisposeBackground = 1, kDisposePrevious = 2;
constexpr std::uint8_t kBlendSource = 0;

DecodeResult<FrameControl> parse_fctl(std::span<const std::uint8_t> d, std::uint32_t canvas_w,
                                      std::uint32_t canvas_h) {
  // 26 bytes: a sequence number (4, skipped here), width, height, x and y (4 each), two delay
  // halves (2 each) and two operation bytes.
  if (d.size() != 26) return decode_error("APNG fcTL chunk has the wrong size");
  FrameControl fc{be32(d.data() + 4),  be32(d.data() + 8),  be32(d.data() + 12),
                  be32(d.data() + 16), be16(d.data() + 20), be16(d.data() + 22),
                  d[24],               d[25]};
  // The offsets are tested first so the subtractions cannot wrap. On a canvas 100 wide, x = 60
  // leaves 40, so a width of 50 is rejected. The drawing loops in next() rely on this and check no
  // bounds of their own.
  if (fc.width == 0 || fc.height == 0 || fc.x > canvas_w || fc.y > canvas_h ||
      fc.width > canvas_w - fc.x || fc.height > canvas_h - fc.y) {
    return decode_error(fmt::format("APNG frame {}x{} at {},{} lies outside the {}x{} canvas",
                                    fc.width, fc.height, fc.x, fc.y, canvas_w, canvas_h));
  }
  if (fc.dispose_op > kDisposePrevious || fc.blend_op > 1) {
    return decode_error("APNG fcTL chunk has an unknown dispose or blend operation");
  }
  return fc;
}

// Straight-alpha "over" of one pixel.
void blend_over(std::uint8_t* dst, const std::uint8_t* src) {
  const unsigned sa = src[3];
  if (sa == 255) {
    std::memcpy(dst, src, 4);
    return;
  }
  if (sa == 0) return;
  const unsigned da = dst[3];
  // The weights are scaled by 255 to stay in integers, and al is the resulting alpha times 255; it
  // is not zero since sa is at least 1 here. With sa = 128 over da = 255, u = 32640, v = 32385 and
  // al = 65025, so a colour of 200 over 100 gives 150 and the alpha is 255.
  const unsigned u = sa * 255;
  const unsigned v = (255 - sa) * da;
  const unsigned al = u + v;
  for (int c = 0; c < 3; ++c) dst[c] = static_cast<std::uint8_t>((src[c] * u + dst[c] * v) / al);
  dst[3] = static_cast<std::uint8_t>(al / 255);
}

}  // namespace

namespace {

// Walks the chunk list: every fcTL starts a frame whose data follows in IDAT
// (only for a frame placed before the first IDAT) or fdAT chunks.
class ApngFrameReader final : public FrameReader {
 public:
  // Allocates the full canvas, starting as transparent black, so callers check its size against
  // the limits beforehand. The first chunk must be a 13-byte IHDR, which read_apng_layout ensures.
  ApngFrameReader(std::vector<Chunk> chunks, std::vector<Chunk> shared, std::uint32_t canvas_w,
                  std::uint32_t canvas_h, const Limits& limits)
      : chunks_(std::move(chunks)),
        shared_(std::move(shared)),
        canvas_w_(canvas_w),
        canvas_h_(canvas_h),
        limits_(limits),
        canvas_(static_cast<std::size_t>(canvas_w) * canvas_h * 4, 0) {}

  Dimensions canvas() const override { return {canvas_w_, canvas_h_}; }

  // Produces one frame per call: find the next fcTL, build and decode its PNG, check the limits,
  // draw, then dispose. An empty optional means the animation has ended. IDAT chunks ahead of the
  // first fcTL are passed over, so a default image outside the animation is not shown.
  DecodeResult<std::optional<Frame>> next() override {
    while (next_chunk_ < chunks_.size() && chunks_[next_chunk_].type != "fcTL") ++next_chunk_;
    if (next_chunk_ >= chunks_.size()) return std::optional<Frame>();
    const std::size_t i = next_chunk_;
    auto fc_or = parse_fctl(chunks_[i].data, canvas_w_, canvas_h_);
    if (!fc_or) return std::unexpected(fc_or.error());
    const FrameControl fc = *fc_or;
    const Chunk& ihdr = chunks_.front();

    std::vector<std::uint8_t> png(kSignature, kSignature + 8);
    std::uint8_t frame_ihdr[13];
    std::memcpy(frame_ihdr, ihdr.data.data(), 13);
    // Only the size is replaced, high byte first; the other five bytes, such as bit depth and
    // colour type, hold for all frames and stay as in the file.
    for (int b = 0; b < 4; ++b) {
      frame_ihdr[b] = static_cast<std::uint8_t>(fc.width >> (24 - 8 * b));
      frame_ihdr[4 + b] = static_cast<std::uint8_t>(fc.height >> (24 - 8 * b));
    }
    append_chunk(png, "IHDR", frame_ihdr);
    // The shared chunks go between IHDR and the image data, because a palette must precede the
    // IDAT chunks that use it.
    for (const Chunk& c : shared_) append_chunk(png, c.type, c.data);
    std::size_t data_chunks = 0;
    std::size_t j = i + 1;
    for (; j < chunks_.size() && chunks_[j].type != "fcTL"; ++j) {
      if (chunks_[j].type == "IDAT") {
        append_chunk(png, "IDAT", chunks_[j].data);
        ++data_chunks;
      } else if (chunks_[j].type == "fdAT") {
        if (chunks_[j].data.size() < 4) return decode_error("APNG fdAT chunk is too short");
        append_chunk(png, "IDAT", chunks_[j].data.subspan(4));  // drops the sequence number
        ++data_chunks;
      }
    }
    // j rests on the next fcTL or the end of the list, which is where the following call takes up
    // the search.
    next_chunk_ = j;
    if (data_chunks == 0) return decode_error("APNG frame has no image data");
    append_chunk(png, "IEND", {});

    auto pixels = decode_png_still(png, limits_);
    if (!pixels) return std::unexpected(pixels.error());
    // The drawing loops step through the decoded pixels by the fcTL size, so the two sizes must be
    // equal.
    if (pixels->width != fc.width || pixels->height != fc.height) {
      return decode_error("APNG frame size does not match its fcTL chunk");
    }

    const std::size_t canvas_bytes = canvas_.size();
    // Counts a full canvas for each frame, however small its rectangle. A 1000x1000 canvas takes
    // 4,000,000 bytes, so a bound of 10,000,000 admits two frames and refuses the third.
    if (produced_ >= limits_.max_frames || (produced_ + 1) * canvas_bytes > limits_.max_bytes) {
      return limit_error(fmt::format("animation exceeds {} frames or {} bytes", limits_.max_frames,
                                     limits_.max_bytes));
    }
    std::uint8_t dispose = fc.dispose_op;
    // Before the first frame there is nothing to go back to but an empty canvas, so clearing its
    // rectangle has the same effect without a saved copy.
    if (produced_ == 0 && dispose == kDisposePrevious) dispose = kDisposeBackground;
    // Must be saved before drawing, as it is the canvas without this frame that is put back.
    if (dispose == kDisposePrevious) saved_ = canvas_;

    for (std::uint32_t row = 0; row < fc.height; ++row) {
      std::uint8_t* dst =
          canvas_.data() + ((static_cast<std::size_t>(fc.y) + row) * canvas_w_ + fc.x) * 4;
      const std::uint8_t* src = pixels->rgba.data() + static_cast<std::size_t>(row) * fc.width * 4;
      // Source replaces the pixels, alpha included, so a transparent pixel can erase what was
      // there; the other operation blends over the canvas.
      if (fc.blend_op == kBlendSource) {
        std::memcpy(dst, src, static_cast<std::size_t>(fc.width) * 4);
      } else {
        for (std::uint32_t col = 0; col < fc.width; ++col) blend_over(dst + col * 4, src + col * 4);
      }
    }
    // A denominator of 0 means hundredths of a second, as APNG defines it: 5/0 lasts 50,000,000
    // ns. The 0.5 added below rounds to the nearest nanosecond.
    const double den = fc.delay_den == 0 ? 100.0 : fc.delay_den;
    Frame frame{canvas_, FrameDuration::from_nanos(static_cast<std::uint64_t>(
                             static_cast<double>(fc.delay_num) * 1e9 / den + 0.5))};
    ++produced_;

    // Disposal comes after the frame is made, since it only prepares the canvas for the next one.
    // Background clears just this frame's rectangle to transparent; operation 0 leaves the drawing
    // in place.
    if (dispose == kDisposeBackground) {
      for (std::uint32_t row = 0; row < fc.height; ++row) {
        std::memset(canvas_.data() + ((static_cast<std::size_t>(fc.y) + row) * canvas_w_ + fc.x) * 4,
                    0, static_cast<std::size_t>(fc.width) * 4);
      }
    } else if (dispose == kDisposePrevious) {
      canvas_ = saved_;
    }
    return std::optional<Frame>(std::move(frame));
  }

 private:
  std::vector<Chunk> chunks_;
  std::vector<Chunk> shared_;
  std::uint32_t canvas_w_;
  std::uint32_t canvas_h_;
  Limits limits_;
  std::vector<std::uint8_t> canvas_;
  // Meaningful only within one call of next(), between saving and restoring; kept as a member, its
  // storage can be reused by later frames.
  std::vector<std::uint8_t> saved_;
  std::size_t next_chunk_ = 0;
  // Frames completed so far; it drives the limits and marks the first frame.
  std::size_t produced_ = 0;
};

struct ApngLayout {
  std::vector<Chunk> chunks;
  std::vector<Chunk> shared;  // chunks every frame's PNG needs (palette, transparency, ...)
  std::uint32_t canvas_w = 0;
  std::uint32_t canvas_h = 0;
  // The count acTL declares, 0 if the file has none. The reader does not use it: it goes by the
  // fcTL chunks it meets.
  std::uint32_t num_frames = 0;
};

DecodeResult<ApngLayout> read_apng_layout(std::span<const std::uint8_t> data) {
  auto chunks_or = read_chunks(data);
  if (!chunks_or) return std::unexpected(chunks_or.error());
  ApngLayout layout;
  layout.chunks = std::move(*chunks_or);
  const std::vector<Chunk>& chunks = layout.chunks;
  // The canvas size read below and the 13-byte copy in next() both depend on this check.
  if (chunks.empty() || chunks.front().type != "IHDR" || chunks.front().data.size() != 13) {
    return decode_error("PNG file has no valid IHDR chunk");
  }
  layout.canvas_w = be32(chunks.front().data.data());
  layout.canvas_h = be32(chunks.front().data.data() + 4);
  bool seen_idat = false;
  for (const Chunk& c : chunks) {
    if (c.type == "IDAT") seen_idat = true;
    if (c.type == "acTL") {
      if (c.data.size() != 8) return decode_error("APNG acTL chunk has the wrong size");
      // Gathers what comes before the first IDAT, in file order, apart from the header and
      // animation control chunks. Chunks after the first IDAT are not shared.
      layout.num_frames = be32(c.data.data());
    } else if (!seen_idat && c.type != "IHDR" && c.type != "fcTL" && c.type != "IDAT") {
      layout.shared.push_back(c);
    }
  }
  return layout;
}

}  // namespace

DecodeResult<std::unique_ptr<FrameReader>> open_apng_frames(std::span<const std::uint8_t> data,
                                                            const Limits& limits) {
  auto layout = read_apng_layout(data);
  if (!layout) return std::unexpected(layout.error());
  // Checked as a single frame, since frames are made one at a time; next() enforces the totals as
  // they are read.
  if (auto ok = check_canvas(layout->canvas_w, layout->canvas_h, 1, limits); !ok) {
    return std::unexpected(ok.error());
  }
  return std::unique_ptr<FrameReader>(std::make_unique<ApngFrameReader>(
      std::move(layout->chunks), std::move(layout->shared), layout->canvas_w, layout->canvas_h,
      limits));
}

DecodeResult<Frames> decode_apng(std::span<const std::uint8_t> data, const Limits& limits) {
  auto layout = read_apng_layout(data);
  if (!layout) return std::unexpected(layout.error());
  // Here the declared frame count is checked up front, so an animation over the limits can be
  // refused before any frame is decoded. The reader still applies the limits itself, as the file
  // may hold more frames than it declares.
  if (auto ok = check_canvas(layout->canvas_w, layout->canvas_h, layout->num_frames, limits); !ok) {
    return std::unexpected(ok.error());
  }
  ApngFrameReader reader(std::move(layout->chunks), std::move(layout->shared), layout->canvas_w,
                         layout->canvas_h, limits);
  return read_all_frames(reader);
}

}  // namespace cell::image_codec
