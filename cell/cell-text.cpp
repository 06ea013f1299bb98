/*
 * Packs a grapheme and its width into one word, or into a heap record when they don't fit, and
 * reads the text back. The text constructor and the copy constructor both store through assign,
 * which overwrites the word without freeing a record it may point to.
 */
#include "cell/cell-text.h"

#include <cstring>

#include "errors/panic.h"

namespace cell {
namespace {

bool shows_as_space(std::string_view text) {
  if (text.empty() || text == "\r\n") return true;
  if (text.size() != 1) return false;
  const auto b = static_cast<unsigned char>(text[0]);
  return b < 0x20 || b == 0x7f;
}

}  // namespace

CellText::CellText(std::string_view grapheme, std::optional<std::size_t> width,
                   const UnicodeVersion* version)
    : word_(kInlineBit | ' ') {
  if (shows_as_space(grapheme)) grapheme = " ";
  // A given width is kept even when the text was replaced: CellText("", 2) is a space two columns
  // wide.
  assign(grapheme, width ? *width : grapheme_column_width(grapheme, version));
}

void CellText::assign(std::string_view text, std::size_t width) {
  // A zero byte would end the inline text early, so such texts go out of line.
  if (text.size() <= 7 && width <= 2 && text.find('\0') == std::string_view::npos) {
    std::uint64_t word = kInlineBit | (width == 2 ? kWideBit : 0);
    // At most bytes 0 to 6 are written, so the flags in byte 7 survive and unused bytes stay zero,
    // which is how as_str finds the end.
    std::memcpy(&word, text.data(), text.size());  // bytes 0..6, little-endian
    word_ = word;
    return;
  }
  auto* rec = new OutOfLine{std::string(text), width};
  const auto address = reinterpret_cast<std::uint64_t>(rec);
  if ((address & kInlineBit) != 0) {
    // Never on the supported platforms: user-space addresses leave bit 63 clear.
    errors::panic("CellText: heap address with bit 63 set");
  }
  word_ = address;
}

void CellText::delete_record() { delete record(); }

CellText::CellText(const CellText& other) : word_(other.word_) {
  if (!other.is_inline()) {
    // Drops the copied address; otherwise two objects would delete the same record.
    word_ = kInlineBit | ' ';
    const std::string_view text = other.record()->text;
    assign(text, grapheme_column_width(text, nullptr));
  }
}

CellText& CellText::operator=(const CellText& other) {
  if (this != &other) {
    // Copying first means a failed allocation leaves the current text untouched.
    CellText copy(other);
    *this = std::move(copy);
  }
  return *this;
}

// The view of an inline text points into this object, so it is good only until the object changes
// or dies.
std::string_view CellText::as_str() const {
  if (!is_inline()) return record()->text;
  const auto* bytes = reinterpret_cast<const char*>(&word_);
  std::size_t len = 0;
  while (len < 7 && bytes[len] != 0) ++len;
  return {bytes, len};
}

}  // namespace cell
