#pragma once

// Decoding the strings of a font's `name` table, whose encoding depends on
// the record's platform and encoding ids: UTF-16BE for Unicode, ISO and most
// Windows records, Mac Roman, Shift_JIS, Big5, GBK or EUC-KR for the legacy
// ones. Malformed sequences become U+FFFD.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace font::raster {

enum class NameEncoding : std::uint8_t { Utf16Be, Macintosh, ShiftJis, Big5, Gbk, EucKr };

// Nothing for a (platform, encoding) pair without a decoding.
std::optional<NameEncoding> name_encoding(std::uint16_t platform_id, std::uint16_t encoding_id);

// UTF-8 text; a leading byte-order mark is dropped for UTF-16BE.
std::string decode_name(NameEncoding encoding, std::span<const std::uint8_t> bytes);

}  // namespace font::raster
