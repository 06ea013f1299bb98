// FreeType's error texts come from its own table (fterrors.h built as a
// list), since the distribution's FT_Error_String is compiled without them.

#include "font/raster/freetype-error.h"

#include <fmt/format.h>

namespace font::raster {
namespace {

struct ErrorText {
  int code;
  const char* text;
};

#undef FTERRORS_H_
#define FT_ERRORDEF(e, v, s) {e, s},
#define FT_ERROR_START_LIST constexpr ErrorText kErrorTexts[] = {
#define FT_ERROR_END_LIST {0, nullptr}};
#include <ft2build.h>
#include FT_ERRORS_H

const char* error_text(FT_Error code) {
  if (const char* text = FT_Error_String(code)) return text;
  for (const ErrorText& entry : kErrorTexts) {
    if (entry.text != nullptr && entry.code == code) return entry.text;
  }
  return nullptr;
}

}  // namespace

errors::Error freetype_error(FT_Error code) {
  if (const char* text = error_text(code)) {
    return errors::Error(fmt::format("FreeType error {} 0x{:x}: {}", code, code, text));
  }
  return errors::Error(fmt::format("FreeType error {} 0x{:x}", code, code));
}

errors::Result<void> check_freetype(FT_Error code, std::string_view function) {
  if (code == 0) return {};
  return std::unexpected(freetype_error(code).add_context(std::string(function)));
}

}  // namespace font::raster
