/*
 * Builds PNG and GIF images in memory for tests. MarkedPngSeries compresses the rows that its
 * images share once, in the constructor; png() then compresses just the first row, which carries
 * the mark, and joins both pieces into one zlib stream, so further images of a series cost little.
 * encode_png uses libpng's simplified interface, and the GIF encoders use giflib, with
 * write_memory collecting the output.
 */
#include "test-support/images/image-writer.h"

#include <gif_lib.h>
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <stdexcept>

namespace test_support {
namespace {

// UserData is the vector given to EGifOpen, which must live until the file is closed. giflib takes
// a result other than `len` as a failed write.
int write_memory(GifFileType* gif, const GifByteType* data, int len) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + len);
  return len;
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  // Most significant byte first, as PNG and zlib's trailer want it: 258 becomes 0, 0, 1, 2.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void put_chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
  put32(out, static_cast<std::uint32_t>(data.size()));
  // Taken after the length is written, because a chunk's CRC covers its type and data but not its
  // length.
  const std::size_t at = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  put32(out, static_cast<std::uint32_t>(
                 crc32(0, out.data() + at, static_cast<uInt>(out.size() - at))));
}

// Raw deflate of `row` repeated `rows` times, ending with `flush`.
std::vector<std::uint8_t> raw_deflate(const std::vector<std::uint8_t>& row, std::uint32_t rows,
                                      int flush) {
  z_stream stream{};
  // Negative window bits leave out the zlib header and checksum, which png() writes itself around
  // the joined pieces.
  if (deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2");
  }
  std::vector<std::uint8_t> out;
  std::uint8_t buffer[1 << 16];
  for (std::uint32_t r = 0; r < rows; ++r) {
    stream.next_in = const_cast<Bytef*>(row.data());
    stream.avail_in = static_cast<uInt>(row.size());
    // Only the last row carries `flush`; the compressor may hold back earlier rows until then.
    const int mode = r + 1 == rows ? flush : Z_NO_FLUSH;
    // A completely filled buffer can mean that more output is pending, so deflate is called again
    // until it leaves room.
    do {
      stream.next_out = buffer;
      stream.avail_out = sizeof buffer;
      ::deflate(&stream, mode);
      out.insert(out.end(), buffer, buffer + (sizeof buffer - stream.avail_out));
    } while (stream.avail_out == 0);
  }
  deflateEnd(&stream);
  return out;
}

}  // namespace

MarkedPngSeries::MarkedPngSeries(std::uint32_t width, std::uint32_t height,
                                 std::array<std::uint8_t, 4> rgba)
    : width_(width), height_(height), rgba_(rgba) {
  // The first row holds the mark and the others are shared, so with one row there would be nothing
  // to share.
  if (width == 0 || height < 2) throw std::runtime_error("a series needs two rows");
  // Each row starts with its filter byte, left at 0 for no filter; a width of 2 gives 1 + 8 bytes.
  std::vector<std::uint8_t> row(1 + std::size_t{width} * 4);
  for (std::size_t i = 1; i < row.size(); ++i) row[i] = rgba[(i - 1) % 4];
  // A fresh compressor refers to nothing before it: its output follows any
  // stream that was flushed to a byte with an empty dictionary.
  const std::vector<std::uint8_t> rest = raw_deflate(row, height - 1, Z_FINISH);
  put_chunk(rest_chunk_, "IDAT", rest);
  // Called with a null buffer, adler32 returns its starting value. This sum covers the
  // uncompressed rows after the first and is kept for png() to combine.
  rest_adler_ = adler32(0, nullptr, 0);
  for (std::uint32_t r = 1; r < height; ++r) {
    rest_adler_ = adler32(rest_adler_, row.data(), static_cast<uInt>(row.size()));
  }
  rest_bytes_ = row.size() * (height - 1);
}

std::vector<std::uint8_t> MarkedPngSeries::png(std::uint32_t mark) const {
  std::vector<std::uint8_t> row(1 + std::size_t{width_} * 4);
  for (std::size_t i = 1; i < row.size(); ++i) row[i] = rgba_[(i - 1) % 4];
  // The low 16 bits of the mark replace red and green of the first pixel: 0x0102 gives red 2,
  // green 1. Marks that differ only in higher bits give the same image.
  row[1] = static_cast<std::uint8_t>(mark);
  row[2] = static_cast<std::uint8_t>(mark >> 8);
  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<std::uint8_t> header;
  put32(header, width_);
  put32(header, height_);
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, not interlaced
  put_chunk(out, "IHDR", header);
  std::vector<std::uint8_t> first = {0x78, 0x01};
  // A full flush ends on a byte boundary without closing the stream, so the shared rows can simply
  // be appended.
  const std::vector<std::uint8_t> row_data = raw_deflate(row, 1, Z_FULL_FLUSH);
  first.insert(first.end(), row_data.begin(), row_data.end());
  put_chunk(out, "IDAT", first);
  out.insert(out.end(), rest_chunk_.begin(), rest_chunk_.end());
  // The trailer must cover the uncompressed bytes of all rows. Combining the two sums needs only
  // the length of the second part, not its bytes.
  const uLong adler = adler32_combine(adler32(adler32(0, nullptr, 0), row.data(), static_cast<uInt>(row.size())),
                                      rest_adler_, static_cast<z_off_t>(rest_bytes_));
  std::vector<std::uint8_t> check;
  put32(check, static_cast<std::uint32_t>(adler));
  // The stream is spread over three IDAT chunks, which decoders read as one; they must follow each
  // other directly.
  put_chunk(out, "IDAT", check);
  put_chunk(out, "IEND", {});
  return out;
}

std::vector<std::uint8_t> encode_png(std::uint32_t width, std::uint32_t height,
                                     const std::vector<std::uint8_t>& rgba) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With no buffer this call only works out the size. The row stride of 0 means tightly packed
  // rows, so `rgba` must hold width * height * 4 bytes.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr)) {
    throw std::runtime_error(image.message);
  }
  std::vector<std::uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr)) {
    throw std::runtime_error(image.message);
  }
  out.resize(size);
  return out;
}

// `colours` must not be empty if there are frames, as the frame number is taken modulo its size:
// three colours and five frames show 0, 1, 2, 0, 1.
std::vector<std::uint8_t> encode_cycling_gif(std::uint32_t width, std::uint32_t height,
                                             const std::vector<Rgb>& colours, std::size_t frames,
                                             int delay_cs) {
  std::vector<std::uint8_t> out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, write_memory, &error);
  if (gif == nullptr) throw std::runtime_error("EGifOpen failed");
  // Selects GIF89a, the version that has the extensions written below.
  EGifSetGifVersion(gif, true);
  GifColorType palette[256] = {};
  for (std::size_t i = 0; i < colours.size() && i < 256; ++i) {
    palette[i] = GifColorType{colours[i][0], colours[i][1], colours[i][2]};
  }
  // giflib accepts only powers of two as a map size, so the palette is always 256 entries, black
  // where no colour is given.
  ColorMapObject* map = GifMakeMapObject(256, palette);
  const auto w = static_cast<int>(width);
  const auto h = static_cast<int>(height);
  if (EGifPutScreenDesc(gif, w, h, 8, 0, map) == GIF_ERROR) throw std::runtime_error("screen");
  // Loop for ever (the application extension of animated GIFs).
  const GifByteType loop_name[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  const GifByteType loop_data[] = {1, 0, 0};
  EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
  EGifPutExtensionBlock(gif, sizeof loop_name, loop_name);
  EGifPutExtensionBlock(gif, sizeof loop_data, loop_data);
  EGifPutExtensionTrailer(gif);
  std::vector<GifByteType> row(width);
  for (std::size_t f = 0; f < frames; ++f) {
    GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, delay_cs, NO_TRANSPARENT_COLOR};
    GifByteType ext[4];
    const std::size_t len = EGifGCBToExtension(&gcb, ext);
    // The delay applies to the image that comes next, so this block precedes each frame's
    // descriptor.
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext);
    if (EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_ERROR) throw std::runtime_error("desc");
    std::memset(row.data(), static_cast<int>(f % colours.size()), row.size());
    for (int y = 0; y < h; ++y) {
      if (EGifPutLine(gif, row.data(), w) == GIF_ERROR) throw std::runtime_error("line");
    }
  }
  GifFreeMapObject(map);
  EGifCloseFile(gif, &error);
  return out;
}

std::vector<std::uint8_t> encode_solid_gif(std::uint32_t width, std::uint32_t height,
                                           const std::vector<Rgb>& colours, int delay_cs) {
  // One frame for each colour, so nothing repeats within a loop and an empty list gives no frames.
  return encode_cycling_gif(width, height, colours, colours.size(), delay_cs);
}

}  // namespace test_support
