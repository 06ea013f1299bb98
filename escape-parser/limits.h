#pragma once

// Bounds on what a program in a pane can make the escape parser hold. Each
// overflow drops the data in question with one warning; nothing else changes.

#include <cstddef>
#include <cstdint>

namespace escape_parser::limits {

inline constexpr std::size_t kMiB = std::size_t{1} << 20;

// Text of one OSC string and body of one APC string. Large enough for the
// Base64 of a 100,000,000-byte image.
inline constexpr std::size_t kMaxOscBytes = 128 * kMiB;
inline constexpr std::size_t kMaxApcBytes = 128 * kMiB;

// Data bytes of one sixel image; each one may become a decoded command.
inline constexpr std::size_t kMaxSixelDataBytes = 64 * kMiB;

// Area named by sixel raster attributes.
inline constexpr std::uint64_t kMaxSixelRasterArea = 100'000'000;

// Bytes loaded for one kitty graphics payload from a file or shared memory.
inline constexpr std::size_t kMaxKittyPayloadBytes = 128 * kMiB;

// An XTGETTCAP request: bytes of one capability name and number of names.
// Real names are a few bytes long; longer ones are cut, further names dropped.
inline constexpr std::size_t kMaxXtGetTcapNameBytes = 4096;
inline constexpr std::size_t kMaxXtGetTcapNames = 4096;

// Data bytes of one DECRQSS request (ESC P $ q ... ST); real ones hold a few
// bytes, further data is dropped.
inline constexpr std::size_t kMaxShortDeviceControlBytes = 4096;

}  // namespace escape_parser::limits
