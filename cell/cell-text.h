#pragma once

// The grapheme of a cell in one 64-bit word: up to 7 UTF-8 bytes and a
// width of 1 or 2 inline (bit 63 set), anything longer or wider in an owned
// record that the word points to (bit 63 clear).

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cell/unicode-width.h"

namespace cell {

static_assert(std::endian::native == std::endian::little, "inline cell text assumes little-endian");

class CellText {
 public:
  // A blank (a space of width 1).
  CellText() : word_(kInlineBit | ' ') {}
  // An empty text, one control byte and CR LF become a space; the width is
  // the given one or the grapheme's width under `version`.
  explicit CellText(std::string_view grapheme, std::optional<std::size_t> width = std::nullopt,
                    const UnicodeVersion* version = nullptr);

  // One ASCII byte of width 1, as CellText(std::string_view(&byte, 1), 1)
  // would store it.
  static CellText ascii(char byte) {
    const auto b = static_cast<unsigned char>(byte);
    CellText text;
    if (b >= 0x20 && b != 0x7f) text.word_ = kInlineBit | b;
    return text;
  }

  // Becomes ascii(byte) in place.
  void set_ascii(char byte) {
    release();
    const auto b = static_cast<unsigned char>(byte);
    if (b >= 0x20 && b != 0x7f) word_ = kInlineBit | b;
  }

  // set_ascii of a printable byte into an inline text.
  void set_inline_ascii(char byte) { word_ = kInlineBit | static_cast<unsigned char>(byte); }
  // A copy of an out-of-line text recomputes its width with the default version.
  CellText(const CellText& other);
  CellText& operator=(const CellText& other);
  CellText(CellText&& other) noexcept : word_(other.word_) { other.word_ = kInlineBit | ' '; }
  // Inline: the hot path moves inline texts, which own nothing.
  CellText& operator=(CellText&& other) noexcept {
    if (this != &other) {
      release();
      word_ = other.word_;
      other.word_ = kInlineBit | ' ';
    }
    return *this;
  }
  ~CellText() { release(); }

  std::string_view as_str() const;
  // Inline: 2 when the width bit is set, else 1; out of line: the stored width.
  std::size_t width() const {
    if (is_inline()) return (word_ & kWideBit) != 0 ? 2 : 1;
    return record()->width;
  }
  bool is_inline() const { return (word_ & kInlineBit) != 0; }
  // Inline and one column wide.
  bool is_inline_narrow() const { return (word_ & (kInlineBit | kWideBit)) == kInlineBit; }

  // Equal bytes; the width does not count.
  friend bool operator==(const CellText& a, const CellText& b) { return a.as_str() == b.as_str(); }

 private:
  static constexpr std::uint64_t kInlineBit = std::uint64_t{1} << 63;
  static constexpr std::uint64_t kWideBit = std::uint64_t{1} << 62;

  struct OutOfLine {
    std::string text;
    std::size_t width;
  };

  void assign(std::string_view text, std::size_t width);
  void release() {
    if (!is_inline()) delete_record();
    word_ = kInlineBit | ' ';
  }
  void delete_record();
  const OutOfLine* record() const { return reinterpret_cast<const OutOfLine*>(word_); }

  std::uint64_t word_;
};

static_assert(sizeof(CellText) == 8);

}  // namespace cell
