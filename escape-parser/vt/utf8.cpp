#include "escape-parser/vt/utf8.h"

#include <string_view>

#include "utf8/decode.h"

namespace escape_parser {

Utf8Decoder::Result Utf8Decoder::feed(std::uint8_t byte) {
  bytes_[length_++] = static_cast<char>(byte);
  const utf8::Decoded d = utf8::decode_at(std::string_view(bytes_.data(), length_), 0);
  if (d.value) {
    code_point_ = *d.value;
    length_ = 0;
    return Result::Complete;
  }
  if (d.truncated) return Result::Pending;
  // Every byte before this one was a well-formed start, so the part is
  // either this byte alone or all the bytes before it.
  const bool took_byte = d.length == length_;
  length_ = 0;
  return took_byte ? Result::IllFormed : Result::IllFormedBefore;
}

}  // namespace escape_parser
