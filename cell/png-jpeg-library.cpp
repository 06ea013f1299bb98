// Opening libpng and libjpeg once each and binding their tables.

#include "cell/png-jpeg-library.h"

#include <cstdlib>

namespace cell {
namespace {

// constinit rules out run-time initialisation, so the tables can be used even from other static
// initialisers.
constinit lazy_library::LazyTable<PngFunctions> png_table{TONDREL_PNG_SONAME, "PNG images"};
constinit lazy_library::LazyTable<JpegFunctions> jpeg_table{TONDREL_JPEG_SONAME, "JPEG images"};

template <class Table>
errors::Result<void> load(lazy_library::LazyTable<Table>& table) {
  // Keeps only the error; the functions themselves are fetched through `loaded`.
  if (auto functions = table.get(); !functions) return std::unexpected(functions.error());
  return {};
}

template <class Table>
const Table& loaded(lazy_library::LazyTable<Table>& table) {
  auto functions = table.get();
  // A plain reference cannot carry an error, so failure ends the process here.
  if (!functions) {
    std::fprintf(stderr, "%s\n", functions.error().to_string().c_str());
    std::abort();
  }
  // The first dereference unwraps the result, the second follows the pointer to the table.
  return **functions;
}

}  // namespace

errors::Result<void> load_png() { return load(png_table); }
errors::Result<void> load_jpeg() { return load(jpeg_table); }
const PngFunctions& png_functions() { return loaded(png_table); }
const JpegFunctions& jpeg_functions() { return loaded(jpeg_table); }

}  // namespace cell
