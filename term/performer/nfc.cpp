/*
 * Normalises text with utf8proc and returns a string only when the result differs; pure ASCII is
 * already NFC and skips the library.
 */
#include "term/performer/nfc.h"

#include <algorithm>
#include <cstdlib>

#include <utf8proc.h>

namespace term {

namespace {

bool is_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::optional<std::string> nfc_if_changed(std::string_view text) {
  if (is_ascii(text)) return std::nullopt;
  // utf8proc_NFC reads up to a terminating NUL, which a string_view need not have.
  const std::string terminated(text);
  utf8proc_uint8_t* normalized =
      utf8proc_NFC(reinterpret_cast<const utf8proc_uint8_t*>(terminated.c_str()));
  if (!normalized) return std::nullopt;
  std::string out(reinterpret_cast<const char*>(normalized));
  // The library allocates its result with malloc, and the caller owns it.
  std::free(normalized);
  if (out == text) return std::nullopt;
  return out;
}

}  // namespace term
