// Name-table decoding: UTF-16BE by hand, the legacy encodings through iconv.

#include "font/raster/name-decoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

#include "utf8/decode.h"
#include "utf8/encode.h"

namespace font::raster {

std::optional<NameEncoding> name_encoding(std::uint16_t platform_id, std::uint16_t encoding_id) {
  switch (platform_id) {
    case 0:
    case 2:
      return NameEncoding::Utf16Be;
    case 1:
      switch (encoding_id) {
        case 0: return NameEncoding::Macintosh;
        case 1: return NameEncoding::ShiftJis;
        case 2: return NameEncoding::Big5;
        case 25: return NameEncoding::Gbk;
        default: return std::nullopt;
      }
    case 3:
      switch (encoding_id) {
        case 0:
        case 1:
        case 10: return NameEncoding::Utf16Be;
        case 2: return NameEncoding::ShiftJis;
        case 3: return NameEncoding::Gbk;
        case 4: return NameEncoding::Big5;
        case 5: return NameEncoding::EucKr;
        default: return std::nullopt;
      }
    default:
      return std::nullopt;
  }
}

namespace {

std::string decode_utf16be(std::span<const std::uint8_t> bytes) {
  std::string out;
  std::size_t i = 0;
  const auto unit = [&](std::size_t at) -> char32_t { return (bytes[at] << 8) | bytes[at + 1]; };
  if (bytes.size() >= 2 && unit(0) == 0xFEFF) i = 2;
  for (; i + 1 < bytes.size(); i += 2) {
    const char32_t u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
      const char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        utf8::append(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    utf8::append(out, (u >= 0xD800 && u <= 0xDFFF) ? utf8::kReplacementChar : u);
  }
  if (i < bytes.size()) utf8::append(out, utf8::kReplacementChar);  // odd trailing byte
  return out;
}

const char* iconv_name(NameEncoding encoding) {
  switch (encoding) {
    case NameEncoding::Macintosh: return "MACINTOSH";
    case NameEncoding::ShiftJis: return "SHIFT_JIS";
    case NameEncoding::Big5: return "BIG5";
    case NameEncoding::Gbk: return "GBK";
    case NameEncoding::EucKr: return "EUC-KR";
    case NameEncoding::Utf16Be: break;
  }
  return "UTF-16BE";
}

// Each byte that starts no valid sequence becomes one U+FFFD.
std::string decode_with_iconv(NameEncoding encoding, std::span<const std::uint8_t> bytes) {
  iconv_t cd = iconv_open("UTF-8", iconv_name(encoding));
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    // Without the converter, keep the ASCII and mark the rest.
    std::string out;
    for (std::uint8_t b : bytes) {
      if (b < 0x80) {
        out += static_cast<char>(b);
      } else {
        utf8::append(out, utf8::kReplacementChar);
      }
    }
    return out;
  }
  std::string out;
  char buffer[256];
  char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes.data()));
  std::size_t in_left = bytes.size();
  while (in_left > 0) {
    char* dst = buffer;
    std::size_t dst_left = sizeof buffer;
    const std::size_t done = iconv(cd, &in, &in_left, &dst, &dst_left);
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
    if (done != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) continue;
    utf8::append(out, utf8::kReplacementChar);
    if (errno == EINVAL) break;  // the input ends inside a sequence
    ++in;
    --in_left;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::string decode_name(NameEncoding encoding, std::span<const std::uint8_t> bytes) {
  if (encoding == NameEncoding::Utf16Be) return decode_utf16be(bytes);
  return decode_with_iconv(encoding, bytes);
}

}  // namespace font::raster
