// Name-table decoding: UTF-16BE and Mac OS Roman by hand, the other legacy
// encodings through iconv.

#include "font/raster/name-decoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

#include "utf8/decode.h"
#include "utf8/encode.h"

namespace font::raster {

// The encoding id means something only within its platform: 2 is Big5 under platform 1 but
// Shift_JIS under platform 3. Platforms 0 and 2 ignore it.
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
  // Reads two bytes, high byte first. It checks no bounds, so each use first makes sure that at +
  // 1 lies inside the input.
  const auto unit = [&](std::size_t at) -> char32_t { return (bytes[at] << 8) | bytes[at + 1]; };
  if (bytes.size() >= 2 && unit(0) == 0xFEFF) i = 2;
  for (; i + 1 < bytes.size(); i += 2) {
    const char32_t u = unit(i);
    // A high surrogate needs a second unit, so four bytes must remain. D83D DE00 becomes 0x10000 +
    // (0x3D << 10) + 0x200 = U+1F600.
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
      const char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        utf8::append(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        // Together with the loop's own step this skips all four bytes of the pair.
        i += 2;
        continue;
      }
    }
    // A surrogate without its partner costs one U+FFFD and just its own two bytes; the unit after
    // it is decoded afresh in the next round.
    utf8::append(out, (u >= 0xD800 && u <= 0xDFFF) ? utf8::kReplacementChar : u);
  }
  if (i < bytes.size()) utf8::append(out, utf8::kReplacementChar);  // odd trailing byte
  return out;
}

// Mac OS Roman's bytes 0x80 to 0xFF, as the C library's MACINTOSH converter
// decodes them (0xC6 to U+0394, 0xF0 to U+E01E); below them it is ASCII.
// Decoded here, the converter's module is never opened: the fonts load while
// the GL driver's thread opens the driver, and a dlopen waits for another.
constexpr char16_t kMacRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1,
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF,
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211,
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8,
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x0394, 0x00AB,
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA,
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,
    0xE01E, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

std::string decode_mac_roman(std::span<const std::uint8_t> bytes) {
  std::string out;
  // A lower bound: bytes from 0x80 up take two or three bytes in UTF-8, so the string may still
  // grow.
  out.reserve(bytes.size());
  for (const std::uint8_t b : bytes) {
    if (b < 0x80) {
      out += static_cast<char>(b);
    } else {
      utf8::append(out, kMacRomanHigh[b - 0x80]);
    }
  }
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
    // This works byte by byte, without knowing the encoding's sequences. The Shift_JIS pair 83 41
    // comes out as U+FFFD followed by the letter A.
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
  // iconv wants a pointer to non-const char although it does not write to the input; it moves this
  // pointer and the count below forward as it converts.
  char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes.data()));
  std::size_t in_left = bytes.size();
  // Each failing round either drains a full buffer, skips a byte or leaves the loop, so the loop
  // ends. Empty input skips it and gives an empty string.
  while (in_left > 0) {
    char* dst = buffer;
    std::size_t dst_left = sizeof buffer;
    const std::size_t done = iconv(cd, &in, &in_left, &dst, &dst_left);
    // Comes before the result is looked at, because a call that fails may have converted part of
    // the input first; that text would otherwise be lost.
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
    if (done != static_cast<std::size_t>(-1)) break;
    // A full buffer is no fault of the input: the next round goes on where this one stopped, with
    // the buffer empty again.
    if (errno == E2BIG) continue;
    utf8::append(out, utf8::kReplacementChar);
    if (errno == EINVAL) break;  // the input ends inside a sequence
    // For an invalid sequence iconv leaves the pointer at its start. Stepping over one byte lets
    // decoding resume at the next, which may begin a valid character.
    ++in;
    --in_left;
    // A call without input puts the converter back into its initial state, so nothing of the bad
    // sequence carries over.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::string decode_name(NameEncoding encoding, std::span<const std::uint8_t> bytes) {
  if (encoding == NameEncoding::Utf16Be) return decode_utf16be(bytes);
  if (encoding == NameEncoding::Macintosh) return decode_mac_roman(bytes);
  return decode_with_iconv(encoding, bytes);
}

}  // namespace font::raster
