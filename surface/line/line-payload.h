#pragma once

// The form in which lines travel between multiplexer peers: the storage as
// it is (plain or compressed), the zones, the sequence number and the flags.
// The renderer's data never travels.

#include <cstdint>
#include <span>
#include <vector>

#include "errors/error.h"
#include "surface/line/line.h"
#include "surface/line/payload-io.h"

namespace surface {

// Fails only for a cell that carries image placements: those travel beside
// the lines, never inside them.
errors::Result<void> encode_line(payload::Writer& out, const Line& line);
errors::Result<std::vector<std::uint8_t>> encode_line(const Line& line);

errors::Result<Line> decode_line(payload::Reader& in);
// Bytes after the line are left unread.
errors::Result<Line> decode_line(std::span<const std::uint8_t> bytes);

}  // namespace surface
