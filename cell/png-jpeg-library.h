#pragma once

// libpng and libjpeg, opened on the first PNG or JPEG image (lazy-library/),
// as the other decoders' libraries are (cell/image-library.h): a short run
// that meets no such image does not load them. A decoder or encoder calls
// `load_png` or `load_jpeg` where it starts and reports the failure; the
// calls go through the tables, spelled as the libraries' own names in the
// files that include cell/png-jpeg-calls.h.

#include <cstdio>

#include <jpeglib.h>
#include <png.h>

#include "errors/error.h"
#include "lazy-library/lazy-library.h"

namespace cell {

// The functions called, after the libraries' own macros are expanded.
#define PNG_FUNCTIONS(X) \
  X(png_create_info_struct) X(png_create_read_struct) X(png_create_write_struct) \
  X(png_destroy_read_struct) X(png_destroy_write_struct) X(png_error) X(png_get_error_ptr) \
  X(png_get_image_height) X(png_get_image_width) X(png_get_interlace_type) X(png_get_io_ptr) \
  X(png_image_begin_read_from_memory) X(png_image_finish_read) X(png_image_free) X(png_longjmp) \
  X(png_read_info) X(png_read_row) X(png_read_update_info) X(png_set_IHDR) X(png_set_add_alpha) \
  X(png_set_expand) X(png_set_gray_to_rgb) X(png_set_longjmp_fn) X(png_set_read_fn) \
  X(png_set_strip_16) X(png_set_user_limits) X(png_set_write_fn) X(png_write_end) \
  X(png_write_info) X(png_write_rows)
LAZY_LIBRARY_TABLE(PngFunctions, PNG_FUNCTIONS);

#define JPEG_FUNCTIONS(X) \
  X(jpeg_CreateCompress) X(jpeg_CreateDecompress) X(jpeg_destroy_compress) \
  X(jpeg_destroy_decompress) X(jpeg_finish_compress) X(jpeg_finish_decompress) X(jpeg_mem_dest) \
  X(jpeg_mem_src) X(jpeg_read_header) X(jpeg_read_scanlines) X(jpeg_set_defaults) \
  X(jpeg_set_quality) X(jpeg_start_compress) X(jpeg_start_decompress) X(jpeg_std_error) \
  X(jpeg_write_scanlines)
LAZY_LIBRARY_TABLE(JpegFunctions, JPEG_FUNCTIONS);

// "cannot load libpng16.so.16, needed for PNG images: ...".
errors::Result<void> load_png();
errors::Result<void> load_jpeg();

// The functions; a caller that did not load them first ends the program
// with the loading error.
const PngFunctions& png_functions();
const JpegFunctions& jpeg_functions();

}  // namespace cell
