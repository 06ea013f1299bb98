/*
 * Turns RGBA pixels into PNG or JPEG bytes in memory and hands out the rows of a PNG on demand.
 * Both libraries fail by a long jump: an error callback stores the message and jumps to the setjmp
 * point of the running function, which returns the text as an error. Each jump point must
 * therefore be set before the library calls that may fail. The encoders and PngRows::open load the
 * library's call table first; later row reads rely on open having done so.
 */
#include "cli/imgcat/image-encode.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
// Last: libpng's and libjpeg's names are calls through their tables from here.
#include "cell/png-jpeg-calls.h"

namespace cli::imgcat {

namespace {

struct PngWriteBuffer {
  std::vector<std::uint8_t> bytes;
};

void png_append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<PngWriteBuffer*>(png_get_io_ptr(png));
  out->bytes.insert(out->bytes.end(), data, data + length);
}

struct PngMessage {
  std::string text;
};

// libpng must not regain control after an error, so this handler leaves by jumping. The text is
// copied first into the PngMessage registered when the struct was created, where the code at the
// jump point reads it.
void png_fail(png_structp png, png_const_charp message) {
  static_cast<PngMessage*>(png_get_error_ptr(png))->text = message;
  png_longjmp(png, 1);
}
void png_ignore_warning(png_structp, png_const_charp) {}

}  // namespace

errors::Result<std::vector<std::uint8_t>> encode_png(const RgbaImage& image) {
  if (auto loaded = cell::load_png(); !loaded) return std::unexpected(loaded.error());
  PngMessage message;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, png_fail, png_ignore_warning);
  if (!png) return errors::fail("out of memory");
  png_infop info = png_create_info_struct(png);
  // The vectors are built ahead of setjmp because a jump that skips the destructor of a later
  // object is undefined behaviour.
  PngWriteBuffer out;
  std::vector<png_const_bytep> rows(image.height);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return errors::fail(message.text);
  }
  png_set_write_fn(png, &out, png_append, nullptr);
  png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  for (std::uint32_t y = 0; y < image.height; ++y) {
    // Widening y first keeps the product out of 32 bits: row 30000 of an image 40000 pixels wide
    // starts at byte 4,800,000,000.
    rows[y] = image.rgba.data() + std::size_t{y} * image.width * 4;
  }
  png_write_info(png, info);
  png_write_rows(png, const_cast<png_bytepp>(rows.data()), image.height);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::move(out.bytes);
}

namespace {

// The manager must stay the first member: libjpeg only knows a pointer to it, and jpeg_fail casts
// that pointer back to the whole struct.
struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char text[JMSG_LENGTH_MAX];
};

void jpeg_fail(j_common_ptr cinfo) {
  auto* error = reinterpret_cast<JpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, error->text);
  std::longjmp(error->jump, 1);
}

}  // namespace

errors::Result<std::vector<std::uint8_t>> encode_jpeg(const RgbaImage& image) {
  if (image.width == 0 || image.height == 0) return errors::fail("cannot encode an empty image");
  if (auto loaded = cell::load_jpeg(); !loaded) return std::unexpected(loaded.error());
  jpeg_compress_struct cinfo{};
  JpegError error{};
  cinfo.err = jpeg_std_error(&error.manager);
  // This has to follow jpeg_std_error, which fills the whole table, including an error_exit that
  // ends the process.
  error.manager.error_exit = jpeg_fail;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  std::vector<std::uint8_t> rgb(std::size_t{image.width} * 3);
  if (setjmp(error.jump)) {
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return errors::fail(error.text);
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = image.width;
  cinfo.image_height = image.height;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so the colour fields are set before them, and the
  // quality after them because they set the quantization tables too.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 75, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    const std::uint8_t* src =
        image.rgba.data() + std::size_t{cinfo.next_scanline} * image.width * 4;
    // One RGB row is reused for the whole image. Pixel x moves from byte 4x to byte 3x and its
    // alpha is dropped without blending.
    for (std::uint32_t x = 0; x < image.width; ++x) std::memcpy(&rgb[x * 3], &src[x * 4], 3);
    JSAMPROW row = rgb.data();
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  // The buffer and size are final only after jpeg_finish_compress. The block was allocated with
  // malloc on this function's behalf, so it is copied and then freed here.
  std::vector<std::uint8_t> out(buffer, buffer + size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return out;
}

// libpng holds pointers to this object and to its message, so it lives on the heap at a fixed
// address. The data span is not owned: the PNG bytes must outlive the reader.
struct PngRows::State {
  std::span<const std::uint8_t> data;
  std::size_t offset = 0;
  PngMessage message;
  png_structp png = nullptr;
  png_infop info = nullptr;
};

namespace {

void png_read_from_span(png_structp png, png_bytep out, png_size_t length) {
  auto* state = static_cast<PngRows::State*>(png_get_io_ptr(png));
  // Comparing the bytes left avoids an overflowing sum: with 100 bytes and offset 96, a request
  // for 8 fails because 4 < 8. png_error does not return, so the copy is not reached.
  if (state->data.size() - state->offset < length) png_error(png, "unexpected end of the PNG data");
  std::memcpy(out, state->data.data() + state->offset, length);
  state->offset += length;
}

}  // namespace

PngRows::PngRows(std::unique_ptr<State> state) : state_(std::move(state)) {}

PngRows::~PngRows() {
  if (state_ && state_->png) png_destroy_read_struct(&state_->png, &state_->info, nullptr);
}

errors::Result<std::unique_ptr<PngRows>> PngRows::open(std::span<const std::uint8_t> data) {
  if (auto loaded = cell::load_png(); !loaded) return std::unexpected(loaded.error());
  auto state = std::make_unique<State>();
  state->data = data;
  State* s = state.get();
  s->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &s->message, png_fail, png_ignore_warning);
  if (!s->png) return errors::fail("out of memory");
  s->info = png_create_info_struct(s->png);
  // The reader takes over the state before the jump point is set, so each later return without it
  // frees the libpng structs through the destructor.
  std::unique_ptr<PngRows> rows(new PngRows(std::move(state)));
  if (setjmp(png_jmpbuf(s->png))) return errors::fail(s->message.text);
  png_set_read_fn(s->png, s, png_read_from_span);
  // Raises libpng's default limit of one million pixels per side.
  png_set_user_limits(s->png, 0x7fffffff, 0x7fffffff);
  png_read_info(s->png, s->info);
  if (png_get_interlace_type(s->png, s->info) != PNG_INTERLACE_NONE)
    return std::unique_ptr<PngRows>();
  // Together these bring every colour type to 8-bit RGBA: palettes and low bit depths are
  // expanded, 16-bit samples cut to 8, grey spread over three channels, and opaque alpha added
  // where there is none. png_read_update_info then applies them to the row layout.
  png_set_expand(s->png);
  png_set_strip_16(s->png);
  png_set_gray_to_rgb(s->png);
  png_set_add_alpha(s->png, 0xff, PNG_FILLER_AFTER);
  png_read_update_info(s->png, s->info);
  rows->width_ = png_get_image_width(s->png, s->info);
  rows->height_ = png_get_image_height(s->png, s->info);
  return rows;
}

RowSource PngRows::source() {
  // The source borrows the state, so the PngRows must outlive it. libpng keeps the row position,
  // so a second source would continue where the first stopped.
  return [s = state_.get()](std::span<std::uint8_t> row) -> errors::Result<void> {
    // The jump point is set anew for each row, since the one from open died when open returned.
    if (setjmp(png_jmpbuf(s->png))) return errors::fail(s->message.text);
    png_read_row(s->png, row.data(), nullptr);
    return {};
  };
}

}  // namespace cli::imgcat
