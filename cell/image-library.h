#pragma once

// The decoders' libraries that are opened on first use (lazy-library/): a
// program that never meets such an image never loads them. A decoder
// checks for its table where it starts; the failure is a decode error that
// names the library and the format.
//
//   constinit lazy_library::LazyTable<TiffFunctions> tiff_table{TONDREL_TIFF_SONAME, "TIFF images"};
//   auto tiff = image_library(tiff_table);
//   if (!tiff) return std::unexpected(tiff.error());

#include "cell/image-codec.h"
#include "lazy-library/lazy-library.h"

namespace cell::image_codec {

template <class Table>
DecodeResult<const Table*> image_library(lazy_library::LazyTable<Table>& table) {
  auto functions = table.get();
  if (!functions) return decode_error(functions.error().to_string());
  return *functions;
}

}  // namespace cell::image_codec
