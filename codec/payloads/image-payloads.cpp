#include "codec/payloads/image-payloads.h"

#include <cmath>
#include <limits>

#include "blob-store/blob-lease.h"

namespace codec {
namespace {

enum : std::uint32_t { kEncodedFile = 0, kLeasedFile = 1, kRgba8 = 2, kAnimRgba8 = 3 };

constexpr std::uint32_t kNanosPerSecond = 1'000'000'000;

PayloadCodecError mismatch() {
  return PayloadCodecError::message("image data does not match its dimensions");
}

// width × height × 4, or none when that does not fit in 64 bits.
std::optional<std::uint64_t> frame_bytes(std::uint32_t width, std::uint32_t height) {
  const std::uint64_t pixels = std::uint64_t{width} * height;
  if (pixels > std::numeric_limits<std::uint64_t>::max() / 4) return std::nullopt;
  return pixels * 4;
}

// The fields after the data that a placement and its serialized form share.
template <class Placement>
PayloadResult<void> encode_placement_tail(PayloadWriter& out, const Placement& p) {
  out.write_i64(p.z_index);
  out.write_u64(p.padding_left);
  out.write_u64(p.padding_top);
  out.write_u64(p.padding_right);
  out.write_u64(p.padding_bottom);
  CODEC_TRY(encode_value(out, p.image_id));
  return encode_value(out, p.placement_id);
}

template <class Placement>
PayloadResult<void> decode_placement_tail(PayloadReader& in, Placement& p) {
  CODEC_TRY(take(in, p.z_index));
  CODEC_TRY(take(in, p.padding_left));
  CODEC_TRY(take(in, p.padding_top));
  CODEC_TRY(take(in, p.padding_right));
  CODEC_TRY(take(in, p.padding_bottom));
  CODEC_TRY(take(in, p.image_id));
  return take(in, p.placement_id);
}

template <class Placement>
void text_placement_tail(TextWriter& out, TextWriter::Items& items, const Placement& p) {
  text_field(out, items, "z_index", p.z_index);
  text_field(out, items, "padding_left", p.padding_left);
  text_field(out, items, "padding_top", p.padding_top);
  text_field(out, items, "padding_right", p.padding_right);
  text_field(out, items, "padding_bottom", p.padding_bottom);
  text_field(out, items, "image_id", p.image_id);
  text_field(out, items, "placement_id", p.placement_id);
}

}  // namespace

PayloadResult<void> Wire<cell::TextureCoordinate>::encode(PayloadWriter& out,
                                                          const cell::TextureCoordinate& c) {
  out.write_f32(c.x());
  out.write_f32(c.y());
  return {};
}

PayloadResult<cell::TextureCoordinate> Wire<cell::TextureCoordinate>::decode(PayloadReader& in) {
  auto x = in.read_f32();
  if (!x) return payload_fail(std::move(x.error()));
  auto y = in.read_f32();
  if (!y) return payload_fail(std::move(y.error()));
  if (std::isnan(*x) || std::isnan(*y)) return payload_fail(PayloadCodecError::message("FloatIsNan"));
  return cell::TextureCoordinate(*x, *y);
}

void Wire<cell::TextureCoordinate>::text(TextWriter& out, const cell::TextureCoordinate& c) {
  auto items = out.record("TextureCoordinate");
  text_field(out, items, "x", c.x());
  text_field(out, items, "y", c.y());
  items.finish();
}

PayloadResult<void> Wire<cell::FrameDuration>::encode(PayloadWriter& out,
                                                      const cell::FrameDuration& d) {
  out.write_u64(d.secs);
  out.write_u64(d.nanos);
  return {};
}

PayloadResult<cell::FrameDuration> Wire<cell::FrameDuration>::decode(PayloadReader& in) {
  auto secs = in.read_u64();
  if (!secs) return payload_fail(std::move(secs.error()));
  auto nanos = in.read_u32();
  if (!nanos) return payload_fail(std::move(nanos.error()));
  const std::uint64_t carry = *nanos / kNanosPerSecond;
  if (*secs > std::numeric_limits<std::uint64_t>::max() - carry) {
    return payload_fail(PayloadCodecError::message("overflow deserializing Duration"));
  }
  return cell::FrameDuration{*secs + carry, *nanos % kNanosPerSecond};
}

void Wire<cell::FrameDuration>::text(TextWriter& out, const cell::FrameDuration& d) {
  out.raw(d.debug_string());
}

PayloadResult<void> Wire<cell::ImageDataType>::encode(PayloadWriter& out,
                                                      const cell::ImageDataType& data) {
  if (const auto* file = data.get_if<cell::EncodedFile>()) {
    out.write_variant(kEncodedFile);
    out.write_bytes(file->data);
  } else if (const auto* blob = data.get_if<cell::EncodedBlob>()) {
    auto content = blob->lease.get_data();
    if (!content) return payload_fail(PayloadCodecError::message(content.error().to_string()));
    out.write_variant(kLeasedFile);
    out.write_bytes(*content);
  } else if (const auto* rgba = data.get_if<cell::Rgba8>()) {
    out.write_variant(kRgba8);
    out.write_bytes(rgba->data);
    out.write_u64(rgba->width);
    out.write_u64(rgba->height);
    out.write_raw(rgba->hash);
  } else if (const auto* anim = data.get_if<cell::AnimRgba8>()) {
    out.write_variant(kAnimRgba8);
    out.write_u64(anim->width);
    out.write_u64(anim->height);
    CODEC_TRY(encode_value(out, anim->durations));
    CODEC_TRY(encode_value(out, anim->frames));
    CODEC_TRY(encode_value(out, anim->hashes));
  }
  return {};
}

PayloadResult<cell::ImageDataType> Wire<cell::ImageDataType>::decode(PayloadReader& in) {
  auto index = in.read_variant(4);
  if (!index) return payload_fail(std::move(index.error()));
  switch (*index) {
    case kEncodedFile: {
      auto bytes = in.read_bytes();
      if (!bytes) return payload_fail(std::move(bytes.error()));
      return cell::ImageDataType(cell::EncodedFile{std::move(*bytes)});
    }
    case kLeasedFile: {
      auto bytes = in.read_bytes();
      if (!bytes) return payload_fail(std::move(bytes.error()));
      auto lease = blob_store::BlobManager::store(*bytes);
      if (!lease) return payload_fail(PayloadCodecError::message(lease.error().to_string()));
      return cell::ImageDataType(cell::EncodedBlob{std::move(*lease)});
    }
    case kRgba8: {
      cell::Rgba8 rgba;
      CODEC_TRY(take(in, rgba.data));
      CODEC_TRY(take(in, rgba.width));
      CODEC_TRY(take(in, rgba.height));
      CODEC_TRY(take(in, rgba.hash));
      if (frame_bytes(rgba.width, rgba.height) != rgba.data.size()) return payload_fail(mismatch());
      return cell::ImageDataType(std::move(rgba));
    }
    default: {
      cell::AnimRgba8 anim;
      CODEC_TRY(take(in, anim.width));
      CODEC_TRY(take(in, anim.height));
      CODEC_TRY(take(in, anim.durations));
      CODEC_TRY(take(in, anim.frames));
      CODEC_TRY(take(in, anim.hashes));
      if (anim.frames.size() != anim.durations.size() || anim.frames.size() != anim.hashes.size()) {
        return payload_fail(mismatch());
      }
      const auto expected = frame_bytes(anim.width, anim.height);
      for (const auto& frame : anim.frames) {
        if (expected != frame.size()) return payload_fail(mismatch());
      }
      return cell::ImageDataType(std::move(anim));
    }
  }
}

void Wire<cell::ImageDataType>::text(TextWriter& out, const cell::ImageDataType& data) {
  out.raw(data.debug_string());
}

PayloadResult<void> Wire<cell::SharedImageData>::encode(PayloadWriter& out,
                                                        const cell::SharedImageData& data) {
  if (!data) return payload_fail(PayloadCodecError::message("image placement without data"));
  {
    auto locked = data->data();
    CODEC_TRY(encode_value(out, *locked));
  }
  out.write_raw(data->hash());
  return {};
}

PayloadResult<cell::SharedImageData> Wire<cell::SharedImageData>::decode(PayloadReader& in) {
  auto data = decode_value<cell::ImageDataType>(in);
  if (!data) return payload_fail(std::move(data.error()));
  auto hash = in.read_array<32>();
  if (!hash) return payload_fail(std::move(hash.error()));
  return std::make_shared<cell::ImageData>(std::move(*data), *hash);
}

void Wire<cell::SharedImageData>::text(TextWriter& out, const cell::SharedImageData& data) {
  if (!data) {
    out.raw("ImageData");
    return;
  }
  out.raw(data->debug_string());
}

PayloadResult<void> Wire<cell::ImageCell>::encode(PayloadWriter& out, const cell::ImageCell& image) {
  CODEC_TRY(encode_value(out, image.top_left));
  CODEC_TRY(encode_value(out, image.bottom_right));
  CODEC_TRY(encode_value(out, image.data));
  return encode_placement_tail(out, image);
}

PayloadResult<cell::ImageCell> Wire<cell::ImageCell>::decode(PayloadReader& in) {
  auto top_left = decode_value<cell::TextureCoordinate>(in);
  if (!top_left) return payload_fail(std::move(top_left.error()));
  auto bottom_right = decode_value<cell::TextureCoordinate>(in);
  if (!bottom_right) return payload_fail(std::move(bottom_right.error()));
  cell::ImageCell image{*top_left, *bottom_right, nullptr, 0, 0, 0, 0, 0, std::nullopt, std::nullopt};
  CODEC_TRY(take(in, image.data));
  CODEC_TRY(decode_placement_tail(in, image));
  return image;
}

void Wire<cell::ImageCell>::text(TextWriter& out, const cell::ImageCell& image) {
  auto items = out.record("ImageCell");
  text_field(out, items, "top_left", image.top_left);
  text_field(out, items, "bottom_right", image.bottom_right);
  text_field(out, items, "data", image.data);
  text_placement_tail(out, items, image);
  items.finish();
}

PayloadResult<void> Wire<SerializedImageCell>::encode(PayloadWriter& out,
                                                      const SerializedImageCell& image) {
  out.write_i64(image.line_idx);
  out.write_u64(image.cell_idx);
  CODEC_TRY(encode_value(out, image.top_left));
  CODEC_TRY(encode_value(out, image.bottom_right));
  out.write_raw(image.data_hash);
  return encode_placement_tail(out, image);
}

PayloadResult<SerializedImageCell> Wire<SerializedImageCell>::decode(PayloadReader& in) {
  SerializedImageCell image;
  CODEC_TRY(take(in, image.line_idx));
  CODEC_TRY(take(in, image.cell_idx));
  CODEC_TRY(take(in, image.top_left));
  CODEC_TRY(take(in, image.bottom_right));
  CODEC_TRY(take(in, image.data_hash));
  CODEC_TRY(decode_placement_tail(in, image));
  return image;
}

void Wire<SerializedImageCell>::text(TextWriter& out, const SerializedImageCell& image) {
  auto items = out.record("SerializedImageCell");
  text_field(out, items, "line_idx", image.line_idx);
  text_field(out, items, "cell_idx", image.cell_idx);
  text_field(out, items, "top_left", image.top_left);
  text_field(out, items, "bottom_right", image.bottom_right);
  text_field(out, items, "data_hash", image.data_hash);
  text_placement_tail(out, items, image);
  items.finish();
}

}  // namespace codec
